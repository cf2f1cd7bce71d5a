#pragma once
// Raw AES-256-CBC without padding over whole 16-byte blocks, chaining across calls.
// Internal to the crypto layer: the padding rules live in AesCipher.
#include <QByteArrayView>

#include <memory>

struct evp_cipher_ctx_st;

namespace quillon::detail {

class AesCbc {
public:
    enum Mode { Encrypt, Decrypt };
    AesCbc(Mode mode, const unsigned char* key32, const unsigned char* iv16);
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;

    // in.size() must be a multiple of 16; out has room for in.size() bytes.
    void process(QByteArrayView in, char* out);

private:
    evp_cipher_ctx_st* m_ctx;
};

} // namespace quillon::detail
