#pragma once
// Type records of the resource enumerations, shared by their wrappers and the registration list.
#include "resources/asset_priority.h"
#include "resources/url_asset.h"
#include "script_host/bind_value.h"

BIND_HOST_TYPE(game::AssetPriority, "AssetPriority", nullptr)
BIND_HOST_TYPE(game::UrlAssetType, "UrlAssetType", nullptr)
