#include "resources/encrypt_ab.h"

namespace game {

std::vector<std::uint8_t> EncryptAB::keyBytes;

void EncryptAB::encrypt(std::span<std::uint8_t> bytes, const std::string& key)
{
    if (keyBytes.empty()) {
        // ASCII bytes: characters outside it become "?", as an ASCII encoder does.
        for (unsigned char c : key)
            keyBytes.push_back(c < 0x80 ? c : static_cast<std::uint8_t>('?'));
    }
    if (keyBytes.empty())
        return;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= keyBytes[i % keyBytes.size()];
}

void EncryptAB::Reset() { keyBytes.clear(); }

} // namespace game
