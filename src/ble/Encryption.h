#pragma once

#include <cstdint>

// AES-128 encryption of one block and one counter-mode step over it. Only
// encryption exists: counter mode decrypts by encrypting the counter block.
// Byte-oriented and allocation-free; the key schedule is not kept, so a
// block costs one key expansion.
namespace Encryption {

// Encrypts `block` in place. The round keys are expanded in `key` itself,
// which holds the last round key afterwards: pass a copy.
void aes_encrypt(std::uint8_t block[16], std::uint8_t key[16]);

// A block function: `out` = AES-128(`key`, `in`), the caller's key untouched.
bool aes128Block(const std::uint8_t key[16], const std::uint8_t in[16], std::uint8_t out[16]);

using BlockFunction = bool (*)(const std::uint8_t key[16], const std::uint8_t in[16],
                               std::uint8_t out[16]);

// One counter-mode step with a counter of W bytes after a nonce of 16 - W:
// XORs the encrypted counter block into `data` (one block) and advances the
// counter as a big-endian number, wrapping to zero.
template <std::uint8_t W>
bool generic_aes_ctr(BlockFunction block, const std::uint8_t key[16],
                     const std::uint8_t nonce[16 - W], std::uint8_t counter[W],
                     std::uint8_t data[16])
{
    static_assert(W > 0 && W <= 16, "the counter is part of one block");
    std::uint8_t input[16];
    for (int i = 0; i < 16 - W; ++i)
        input[i] = nonce[i];
    for (int i = 0; i < W; ++i)
        input[16 - W + i] = counter[i];
    std::uint8_t stream[16];
    if (!block(key, input, stream))
        return false;
    for (int i = 0; i < 16; ++i)
        data[i] ^= stream[i];
    for (int i = W - 1; i >= 0; --i) {
        if (++counter[i] != 0)
            break;
    }
    return true;
}

} // namespace Encryption
