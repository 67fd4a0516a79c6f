#pragma once
// A text asset: the bytes of a file packed into a bundle, readable as bytes or UTF-8 text.
#include <cstdint>
#include <string>
#include <vector>

#include "stage/asset_object.h"

namespace stage {

class TextAsset : public AssetObject {
    STAGE_OBJECT(TextAsset, AssetObject)
public:
    TextAsset(std::string objectName, std::vector<std::uint8_t> content)
        : AssetObject(std::move(objectName)), data(std::move(content))
    {
    }

    const std::vector<std::uint8_t>& bytes() const { return data; }
    // The bytes as UTF-8; a leading byte-order mark is dropped.
    std::string text() const
    {
        std::size_t start = 0;
        if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
            start = 3;
        return std::string(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
    }

private:
    std::vector<std::uint8_t> data;
};

} // namespace stage
