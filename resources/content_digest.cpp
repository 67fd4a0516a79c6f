/*
 * Both public functions hand their bytes to one helper, which hashes them with OpenSSL in a single
 * call and spells the result in lower-case hexadecimal.
 */
#include "resources/content_digest.h"

#include <openssl/evp.h>

#include "util/host_error.h"

namespace game {
namespace {

std::string Digest(const EVP_MD* md, const void* data, std::size_t size)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data, size, out, &len, md, nullptr) != 1)
        throw HostError("digest failed");
    static const char* hex = "0123456789abcdef";
    std::string s(len * 2, '0');
    for (unsigned i = 0; i < len; ++i) {
        // The high four bits come first, so byte 0x4f becomes '4' and then 'f'.
        s[2 * i] = hex[out[i] >> 4];
        s[2 * i + 1] = hex[out[i] & 15];
    }
    return s;
}

} // namespace

std::string ContentDigest(std::span<const std::uint8_t> data) { return Digest(EVP_sha256(), data.data(), data.size()); }

std::string Md5Hex(std::string_view text) { return Digest(EVP_md5(), text.data(), text.size()); }

} // namespace game
