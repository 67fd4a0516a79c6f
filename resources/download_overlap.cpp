/*
 * Holds the one shared instance, which starts with the header's defaults.
 */
#include "resources/download_overlap.h"

namespace game {

DownloadOverlap DownloadOverlap::current;

} // namespace game
