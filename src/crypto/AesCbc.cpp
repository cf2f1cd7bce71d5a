/*
 * Runs AES-256-CBC through one OpenSSL context, which carries the chaining state from one process
 * call to the next.
 */
#include "crypto/AesCbc.h"

#include "platform/Error.h"

#include <openssl/evp.h>

#include <algorithm>

namespace quillon::detail {

AesCbc::AesCbc(Mode mode, const unsigned char* key32, const unsigned char* iv16) : m_ctx(EVP_CIPHER_CTX_new())
{
    const int ok = mode == Encrypt ? EVP_EncryptInit_ex(m_ctx, EVP_aes_256_cbc(), nullptr, key32, iv16)
                                   : EVP_DecryptInit_ex(m_ctx, EVP_aes_256_cbc(), nullptr, key32, iv16);
    if (ok != 1) {
        // The destructor doesn't run when a constructor throws, so the context is freed here.
        EVP_CIPHER_CTX_free(m_ctx);
        throw AesError(QStringLiteral("AES initialisation failed"));
    }
    // With padding on, decryption would hold back the last block and fail the length check in
    // process.
    EVP_CIPHER_CTX_set_padding(m_ctx, 0);
}

AesCbc::~AesCbc()
{
    EVP_CIPHER_CTX_free(m_ctx);
}

void AesCbc::process(QByteArrayView in, char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    auto* o = reinterpret_cast<unsigned char*>(out);
    qsizetype left = in.size();
    // EVP takes an int length per call.
    while (left > 0) {
        // The cap is a multiple of 16, so each slice ends on a block boundary.
        const int n = static_cast<int>(std::min<qsizetype>(left, 1 << 28));
        int written = 0;
        if (EVP_CipherUpdate(m_ctx, o, &written, p, n) != 1 || written != n)
            throw AesError(QStringLiteral("AES operation failed"));
        p += n;
        o += n;
        left -= n;
    }
}

} // namespace quillon::detail
