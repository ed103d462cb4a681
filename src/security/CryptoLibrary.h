#pragma once

#include <openssl/evp.h>

#include <memory>

// The cipher functions of the crypto library that the PIN store and the
// quick-connect payload call, bound with their first use: the library binds
// all of its own symbols as it loads, which every start paid though the
// first page decrypts nothing. Named as the library names them.
struct CryptoLibrary
{
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl = nullptr;
    decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex = nullptr;
    decltype(&::EVP_CipherUpdate) EVP_CipherUpdate = nullptr;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate = nullptr;
    decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex = nullptr;
    decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex = nullptr;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex = nullptr;
    decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm = nullptr;
    decltype(&::EVP_aes_128_ccm) EVP_aes_128_ccm = nullptr;

    // The library, loaded with the first call; null when it cannot be loaded
    // or lacks one of the functions. Safe from any thread.
    static const CryptoLibrary* get();
};

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const;
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// A new cipher context; null when the library cannot be had or is out of
// memory. Where it is not null, CryptoLibrary::get() is not either.
CipherContext newCipherContext();
