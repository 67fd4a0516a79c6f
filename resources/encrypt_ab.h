#pragma once
// The byte scrambler for built-in files: XOR with the key's ASCII bytes, repeated. The key of
// the first call is kept for all later calls. This build leaves scrambling off
// (`AssetCaching::buildinKey` unset).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace game {

class EncryptAB {
public:
    static void encrypt(std::span<std::uint8_t> bytes, const std::string& key);
    static void decrypt(std::span<std::uint8_t> bytes, const std::string& key) { encrypt(bytes, key); }
    // Forgets the kept key (tests).
    static void Reset();

private:
    static std::vector<std::uint8_t> keyBytes;
};

} // namespace game
