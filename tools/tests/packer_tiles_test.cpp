// The packer's "tiles" rule: a map picture cut into WebP tiles, served as raw rows the tile
// decoder reads back.
#include <webp/decode.h>

#include "resources/asset_caching.h"
#include "tools/tests/packer_fixture.h"

namespace packer_test {
namespace {

// A 40 × 24 picture (not a multiple of the 16-pixel cell), every pixel distinct.
stage::DecodedImage MapPicture(bool transparent)
{
    stage::DecodedImage img{40, 24, stage::TextureFormat::RGBA32, {}};
    // Red tops out at 39 * 6 = 234 and green at 23 * 10 = 230, so neither wraps: red alone tells
    // the column and green the row. A tile cut from the wrong place therefore cannot match.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.pixels.insert(img.pixels.end(), {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 10),
                                                 static_cast<std::uint8_t>(x ^ y),
                                                 static_cast<std::uint8_t>(transparent ? 100 + x : 255)});
    return img;
}

TEST(PackerTiles, CutsThePictureIntoLosslessTilesThatDecodeToItsPixels)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        const auto img = MapPicture(transparent);
        std::vector<MapTile> tiles;
        std::string error;
        // The cell size is 16. The zero after it has to give lossless tiles, since the loop below
        // compares every channel exactly.
        ASSERT_TRUE(CutMapTiles(img, 16, 0, tiles, error)) << error;
        ASSERT_EQ(tiles.size(), 6u); // 3 columns × 2 rows, columns outer
        // With columns outer, a tile's index is col * 2 + row, so index 1 is still in the first
        // column.
        EXPECT_EQ(tiles[1].col, 0);
        EXPECT_EQ(tiles[1].row, 1);
        for (const MapTile& t : tiles) {
            // Edge tiles are cut short, not padded: 40 = 16 + 16 + 8 across and 24 = 16 + 8 down.
            EXPECT_EQ(t.width, t.col == 2 ? 8 : 16);
            EXPECT_EQ(t.height, t.row == 1 ? 8 : 16);
            WebPBitstreamFeatures features;
            ASSERT_EQ(WebPGetFeatures(t.webp.data(), t.webp.size(), &features), VP8_STATUS_OK);
            EXPECT_EQ(features.has_alpha != 0, transparent);
            int w = 0, h = 0;
            // libwebp allocates this buffer, so it goes back through WebPFree. A null result means
            // the tile did not decode.
            std::uint8_t* px = WebPDecodeRGBA(t.webp.data(), t.webp.size(), &w, &h);
            ASSERT_TRUE(px);
            // Each tile pixel is mapped back to the picture. In tile (2, 1), pixel (3, 4) is
            // picture pixel (35, 20), whose bytes start at (20 * 40 + 35) * 4 = 3340.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c)
                        ASSERT_EQ(px[(y * w + x) * 4 + c],
                                  img.pixels[((t.row * 16 + y) * img.width + t.col * 16 + x) * 4 + c]);
            WebPFree(px);
        }
    }
}

TEST(PackerTiles, RuleMakesRawTileRowsInPlaceOfThePicture)
{
    TempDir dir;
    MakeContent(dir.path / "content", dir.path / "scripts");
    Bytes png;
    std::string error;
    ASSERT_TRUE(stage::EncodePng(MapPicture(false), png, error));
    Write(dir.path / "content" / "maps" / "7.png", std::string(png.begin(), png.end()));
    Write(dir.path / "content" / "packer.txt", "tiles maps/7.png raw/tiles/7 16 90\n");
    const PackResult result = Pack(Options(dir, 1));
    ASSERT_TRUE(result.ok) << Joined(result.errors);
    auto table = ReadTable(fs::path(result.serverRoot) / "assetbundleconfiglist_1.ab");
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->Contains("maps/7.ab")) << "the picture itself is not packed";
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) {
            // Keys end in column_row, so the bottom right tile is raw/tiles/7/2_1.ab.
            const std::string key = "raw/tiles/7/" + std::to_string(c) + "_" + std::to_string(r) + ".ab";
            ResInfo* row = table->Find(key);
            ASSERT_TRUE(row) << key;
            EXPECT_TRUE(row->raw) << key;
            // On disk the file carries the row's hash in its name, so the key alone does not find
            // it. Its bytes go straight to WebPGetInfo, which shows that a raw row is the bare
            // WebP data with no bundle around it.
            const Bytes served = Read(fs::path(result.serverRoot) / AssetCaching::AppendHash(key, row->hashCode));
            int w = 0, h = 0;
            EXPECT_TRUE(WebPGetInfo(served.data(), served.size(), &w, &h)) << key;
            EXPECT_EQ(w, c == 2 ? 8 : 16);
        }
}

TEST(PackerTiles, BadRulesAreReported)
{
    const char* rules[] = {
        "tiles maps/none.png raw/tiles/7 16\n",   // no such picture
        "tiles maps/7.png ui/tiles 16\n",         // not raw
        "tiles maps/7.png raw/tiles/7 8\n",       // cell too small
        "tiles maps/7.png raw/tiles/7 16 101\n",  // quality out of range
        "tiles maps/7.png raw/tiles/7 sixteen\n",
    };
    for (const char* rule : rules) {
        SCOPED_TRACE(rule);
        // A new folder for each rule keeps one run's output from deciding the check on out/server
        // in the next.
        TempDir dir;
        MakeContent(dir.path / "content", dir.path / "scripts");
        // The picture does exist here, so apart from the first rule, which names another one, each
        // rule has to fail on its own fields.
        Write(dir.path / "content" / "maps" / "7.png", Png(20, 20, 9));
        Write(dir.path / "content" / "packer.txt", rule);
        const PackResult result = Pack(Options(dir, 1));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.errors.empty());
        // A rejected rule must also leave no server folder behind, not just report an error.
        EXPECT_FALSE(fs::exists(dir.path / "out" / "server"));
    }
}

} // namespace
} // namespace packer_test
