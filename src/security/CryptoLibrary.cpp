/*
 * Binds the OpenSSL cipher functions at run time, with the first call of get(), and makes and
 * frees cipher contexts through the resulting table. The table and the outcome of the load sit in
 * function-local statics, so one load serves the whole process. A failed load reaches users of
 * newCipherContext() as a null context.
 */
#include "security/CryptoLibrary.h"

#include "platform/plugins/LibraryFunction.h"

#include <QtCore/QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcCryptoLibrary, "kx.security.crypto")

} // namespace

const CryptoLibrary* CryptoLibrary::get()
{
    // C++ runs this initializer once even when several threads arrive together. A failure is kept
    // as null too, so later calls return at once, without a new attempt or a second warning.
    static const CryptoLibrary* const loaded = []() -> const CryptoLibrary* {
        static CryptoLibrary f;
        QString error;
        // By the name the linker would have recorded.
        if (!LibraryFunction::bindAll(TC_CRYPTO_LIBRARY,
                                      {{"EVP_CIPHER_CTX_new", f.EVP_CIPHER_CTX_new},
                                       {"EVP_CIPHER_CTX_free", f.EVP_CIPHER_CTX_free},
                                       {"EVP_CIPHER_CTX_ctrl", f.EVP_CIPHER_CTX_ctrl},
                                       {"EVP_CipherInit_ex", f.EVP_CipherInit_ex},
                                       {"EVP_CipherUpdate", f.EVP_CipherUpdate},
                                       {"EVP_EncryptUpdate", f.EVP_EncryptUpdate},
                                       {"EVP_EncryptFinal_ex", f.EVP_EncryptFinal_ex},
                                       {"EVP_DecryptInit_ex", f.EVP_DecryptInit_ex},
                                       {"EVP_DecryptUpdate", f.EVP_DecryptUpdate},
                                       {"EVP_DecryptFinal_ex", f.EVP_DecryptFinal_ex},
                                       {"EVP_aes_256_gcm", f.EVP_aes_256_gcm},
                                       {"EVP_aes_128_ccm", f.EVP_aes_128_ccm}},
                                      &error)) {
            qCWarning(lcCryptoLibrary) << "The crypto library could not be loaded:" << error;
            return nullptr;
        }
        return &f;
    }();
    return loaded;
}

void CipherContextFree::operator()(EVP_CIPHER_CTX* context) const
{
    // No null test is needed: unique_ptr runs its deleter only for a non-null pointer, and a
    // context from newCipherContext() exists only after a successful load.
    CryptoLibrary::get()->EVP_CIPHER_CTX_free(context);
}

CipherContext newCipherContext()
{
    const CryptoLibrary* crypto = CryptoLibrary::get();
    return CipherContext(crypto ? crypto->EVP_CIPHER_CTX_new() : nullptr);
}
