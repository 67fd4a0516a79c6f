// System information comes from this machine and stays the same within a run; the texture copy
// of the drawing facade refuses textures of different shapes.
#include "engine_fixture.h"

#include "stage/system_info.h"
#include "stage/render/renderer.h"
#include "stage/texture.h"

#include <cctype>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace stage::testing {
namespace {

TEST(SystemInfoTest, ValuesComeFromThisMachine)
{
    EXPECT_EQ(SystemInfo::processorCount(), static_cast<int>(std::thread::hardware_concurrency()));
    // The buffer starts zeroed and gethostname gets one byte less than its size, so the name stays
    // terminated even if it fills the space.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(SystemInfo::deviceName(), host);
    EXPECT_EQ(SystemInfo::operatingSystemFamily(), OperatingSystemFamily::Linux);
    EXPECT_NE(SystemInfo::operatingSystem().find("Linux"), std::string::npos) << SystemInfo::operatingSystem();
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_FALSE(SystemInfo::processorType().empty());
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
    EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Desktop);
    EXPECT_EQ(SystemInfo::graphicsDeviceType(), GraphicsDeviceType::Software);
    // Zero passes here, unlike the memory size above, which has to be positive.
    EXPECT_GE(SystemInfo::processorFrequency(), 0);
}

TEST(SystemInfoTest, TheUniqueIdentifierIsStableHexAndDoesNotRevealTheMachineId)
{
    const std::string id = SystemInfo::deviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 40u);
    // The cast to unsigned char is needed because the cctype functions are undefined for negative
    // char values. Uppercase digits fail too, so an id has one spelling.
    for (char c : id)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c))) << id;
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), id);
    std::string machineId;
    std::getline(std::ifstream("/etc/machine-id"), machineId);
    // If the file cannot be read the string stays empty and the check is skipped; searching for an
    // empty string would return 0 and fail the expectation.
    if (!machineId.empty()) {
        EXPECT_EQ(id.find(machineId.substr(0, 16)), std::string::npos);
    }
}

TEST(GraphicsTest, CopyTextureCopiesPixelsAndRefusesOtherShapes)
{
    auto source = MakeRef<Texture2D>(2, 1, TextureFormat::RGBA32);
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(source->SetPixels(pixels));
    auto destination = MakeRef<Texture2D>(2, 1, TextureFormat::RGBA32);
    Graphics::CopyTexture(source.Get(), destination.Get());
    EXPECT_EQ(destination->pixels(), pixels);

    // Same 2 x 1 size but 3 bytes a pixel instead of 4, so the format alone causes the refusal.
    // Its 6 bytes must still be zero at the end.
    auto other = MakeRef<Texture2D>(2, 1, TextureFormat::RGB24);
    EXPECT_THROW(Graphics::CopyTexture(source.Get(), other.Get()), std::invalid_argument);
    // The temporary Ref lives until the end of the full expression, so the raw pointer stays valid
    // during the call.
    EXPECT_THROW(Graphics::CopyTexture(source.Get(), MakeRef<Texture2D>(1, 2).Get()), std::invalid_argument);
    EXPECT_THROW(Graphics::CopyTexture(nullptr, destination.Get()), std::invalid_argument);
    EXPECT_EQ(other->pixels(), std::vector<std::uint8_t>(6, 0));
}

} // namespace
} // namespace stage::testing
