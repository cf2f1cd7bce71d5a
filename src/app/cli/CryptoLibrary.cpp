// The cipher library comes in only when a filing needs a digest or the cipher: a plain filing
// is verified without it, which spares every start the milliseconds its loading costs. The
// definitions below stand in, inside this executable only, for the library's entries that the
// crypto layer calls; each finds its entry in the library once, at its first call. An entry
// the crypto layer calls that is not listed here is taken from the library as linked, which
// then loads at start again (the tests of the loaded libraries tell).
//
// Why this stays: a start that loads the library costs more than this file saves in
// simplicity. Verifying the clean sample took 6.5-9.4 ms of CPU per run as it is and
// 11.3-13.4 ms with the library loaded at start (LD_PRELOAD standing in for linking it),
// 1.2-1.5 s against 1.3-2.0 s of wall time for 100 runs: a third of the start of most
// runs, which verify plain filings. Only the entries listed here need the stand-ins.
#include "environment/CleanupOnSignal.h"
#include "platform/LoadableModule.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void cannotLoad(const QString& what)
{
    std::fprintf(stderr, "quillon-cli: %s: %s\n", QUILLON_CRYPTO_SONAME,
                 what.isEmpty() ? "cannot be loaded" : what.toLocal8Bit().constData());
    quillon::removeRegisteredFiles();
    // As the system's loader ends a program whose library is missing.
    std::_Exit(127);
}

void* library()
{
    // By its name as linked, found the way the loader finds every other library of the tool.
    static void* const handle = [] {
        QString error;
        void* h = quillon::loadLinkedLibrary(QStringLiteral(QUILLON_CRYPTO_SONAME), &error);
        if (!h) cannotLoad(error);
        return h;
    }();
    return handle;
}

template <typename Function>
Function entry(const char* name)
{
    void* address = quillon::moduleEntry(library(), name);
    if (!address) cannotLoad(QStringLiteral("no entry %1").arg(QLatin1String(name)));
    return reinterpret_cast<Function>(address);
}

} // namespace

#define QUILLON_CRYPTO_ENTRY(name) static const auto call = entry<decltype(&::name)>(#name)
#ifdef _WIN32
// A program's own functions are not exported on Windows.
#define QUILLON_HIDDEN
#else
#define QUILLON_HIDDEN __attribute__((visibility("hidden")))
#endif

extern "C" {

QUILLON_HIDDEN EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void)
{
    QUILLON_CRYPTO_ENTRY(EVP_CIPHER_CTX_new);
    return call();
}

QUILLON_HIDDEN void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx)
{
    QUILLON_CRYPTO_ENTRY(EVP_CIPHER_CTX_free);
    call(ctx);
}

QUILLON_HIDDEN int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* ctx, int pad)
{
    QUILLON_CRYPTO_ENTRY(EVP_CIPHER_CTX_set_padding);
    return call(ctx, pad);
}

QUILLON_HIDDEN int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl)
{
    QUILLON_CRYPTO_ENTRY(EVP_CipherUpdate);
    return call(ctx, out, outl, in, inl);
}

QUILLON_HIDDEN int EVP_EncryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                      const unsigned char* key, const unsigned char* iv)
{
    QUILLON_CRYPTO_ENTRY(EVP_EncryptInit_ex);
    return call(ctx, cipher, impl, key, iv);
}

QUILLON_HIDDEN int EVP_DecryptInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                                      const unsigned char* key, const unsigned char* iv)
{
    QUILLON_CRYPTO_ENTRY(EVP_DecryptInit_ex);
    return call(ctx, cipher, impl, key, iv);
}

QUILLON_HIDDEN const EVP_CIPHER* EVP_aes_256_cbc(void)
{
    QUILLON_CRYPTO_ENTRY(EVP_aes_256_cbc);
    return call();
}

QUILLON_HIDDEN const EVP_MD* EVP_md5(void)
{
    QUILLON_CRYPTO_ENTRY(EVP_md5);
    return call();
}

QUILLON_HIDDEN EVP_MD_CTX* EVP_MD_CTX_new(void)
{
    QUILLON_CRYPTO_ENTRY(EVP_MD_CTX_new);
    return call();
}

QUILLON_HIDDEN void EVP_MD_CTX_free(EVP_MD_CTX* ctx)
{
    QUILLON_CRYPTO_ENTRY(EVP_MD_CTX_free);
    call(ctx);
}

QUILLON_HIDDEN int EVP_DigestInit_ex(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl)
{
    QUILLON_CRYPTO_ENTRY(EVP_DigestInit_ex);
    return call(ctx, type, impl);
}

QUILLON_HIDDEN int EVP_DigestUpdate(EVP_MD_CTX* ctx, const void* d, size_t cnt)
{
    QUILLON_CRYPTO_ENTRY(EVP_DigestUpdate);
    return call(ctx, d, cnt);
}

QUILLON_HIDDEN int EVP_DigestFinal_ex(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s)
{
    QUILLON_CRYPTO_ENTRY(EVP_DigestFinal_ex);
    return call(ctx, md, s);
}

QUILLON_HIDDEN int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
                              ENGINE* impl)
{
    QUILLON_CRYPTO_ENTRY(EVP_Digest);
    return call(data, count, md, size, type, impl);
}

} // extern "C"
