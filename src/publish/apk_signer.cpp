// SPDX-License-Identifier: GPL-3.0-or-later
#include "apk_signer.h"

#include "app/error.h"

#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <algorithm>
#include <unistd.h>

namespace {

// The algorithm id put before every digest and signature in both schemes; it must agree with what
// is done below, which is SHA-256 digests and RSA signatures over SHA-256.
constexpr quint32 kRsaPkcs1Sha256 = 0x0103;
// Ids of the two id-value pairs in the signing block, one pair per scheme.
constexpr quint32 kV2BlockId = 0x7109871a;
constexpr quint32 kV3BlockId = 0xf05368c0;
// Tells a v2 verifier that a v3 signature belongs to the package too, so stripping it shows.
constexpr quint32 kStrippingProtection = 0xbeeff00d;
// Scheme number written after the stripping-protection id in the v2 signed data, naming v3 as the
// scheme whose removal must show.
constexpr quint32 kV3SchemeId = 3;
// Lowest SDK the v3 signer is declared for; signingBlock raises m_minSdk to at least this.
constexpr int kV3FirstSdk = 28;
// Used as the open upper end of the SDK range in the v3 records.
constexpr quint32 kAnySdk = 0x7fffffff;
// Content chunks are 1048576 bytes; each one gets its own digest.
constexpr qsizetype kChunk = 1 << 20;

// Adapts a C release function into a unique_ptr deleter, so each OpenSSL object below is freed on
// every return and every throw.
template<typename T, void (*release)(T *)>
struct Releaser
{
    void operator()(T *p) const { release(p); }
};
template<typename T, void (*release)(T *)>
using Owned = std::unique_ptr<T, Releaser<T, release>>;

// Stacks of bags and safes own their members, so they are freed with pop_free and the element's
// own free function.
void freeBags(STACK_OF(PKCS12_SAFEBAG) *bags)
{
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
}
void freeSafes(STACK_OF(PKCS7) *safes)
{
    sk_PKCS7_pop_free(safes, PKCS7_free);
}
// Text returned by PKCS12_get_friendlyname is allocated by OpenSSL and goes back through
// OPENSSL_free.
void freeText(char *text)
{
    OPENSSL_free(text);
}

// Little-endian, like every integer in the signing block: 0x0103 becomes the bytes 03 01 00 00.
void put32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// Low word first, so the whole 64-bit value stays little-endian.
void put64(QByteArray &out, quint64 value)
{
    put32(out, quint32(value & 0xffffffff));
    put32(out, quint32(value >> 32));
}

// The signing block's structures are sequences of values, each preceded by its length.
QByteArray prefixed(const QByteArray &value)
{
    // Example: a 3-byte value gives 03 00 00 00 followed by the 3 bytes.
    QByteArray out;
    put32(out, quint32(value.size()));
    return out + value;
}

// An empty list gives an empty array; each value, even an empty one, gets its own length prefix.
QByteArray sequence(const QList<QByteArray> &values)
{
    QByteArray out;
    for (const QByteArray &value : values)
        out += prefixed(value);
    return out;
}

// The 32-byte SHA-256 digest, used for the manifest, its sections and the top-level content
// digest.
QByteArray sha256(const QByteArray &data)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()), &length,
               EVP_sha256(), nullptr);
    return digest;
}

// The first call, with a null buffer, only measures the encoding, and the second call writes it;
// an encoding failure yields an empty array.
template<typename T, int (*encode)(const T *, unsigned char **)>
QByteArray der(const T *object)
{
    const int length = encode(object, nullptr);
    if (length <= 0)
        return QByteArray();
    QByteArray bytes(length, Qt::Uninitialized);
    auto *at = reinterpret_cast<unsigned char *>(bytes.data());
    encode(object, &at);
    return bytes;
}

// The signature file's base name, as the Java signers derive it from the alias.
QString signerNameOf(const QString &alias)
{
    QString name;
    for (const QChar c : alias.toUpper()) {
        if (name.size() == 8)
            break;
        // Anything outside A-Z, 0-9, underscore and hyphen becomes an underscore, and output stops
        // at eight characters: "my key.1" gives MY_KEY_1.
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
        name += allowed ? c : u'_';
    }
    // An empty alias gives the name SIGNER.
    return name.isEmpty() ? QStringLiteral("SIGNER") : name;
}

} // namespace

// The key and certificate found in the store, each freed by its own OpenSSL function; m_key stays
// null until open succeeds.
struct TApkSigner::Key
{
    Owned<EVP_PKEY, EVP_PKEY_free> key;
    Owned<X509, X509_free> certificate;
};

TApkSigner::TApkSigner() = default;
TApkSigner::~TApkSigner() = default;

bool TApkSigner::open(const QString &storeFile, const QString &storePassword, const QString &alias,
                      const QString &keyPassword, int minSdk)
{
    // Any earlier key is dropped first, so a failed open leaves no key behind rather than the old
    // one.
    m_key.reset();
    // SHA-256 digests in the JAR signature need Android 4.3 (API 18).
    if (minSdk < 18)
        return false;
    QFile file(storeFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.constData());
    // The whole file is parsed from memory, and a parse failure gives a null store.
    const Owned<PKCS12, PKCS12_free> store(d2i_PKCS12(nullptr, &at, long(bytes.size())));
    const QByteArray storePass = storePassword.toUtf8();
    const QByteArray keyPass = keyPassword.toUtf8();
    // Only a store whose MAC is present and checks out under the store password is accepted, so a
    // wrong store password fails here.
    if (!store || !PKCS12_mac_present(store.get())
        || !PKCS12_verify_mac(store.get(), storePass.constData(), int(storePass.size()))) {
        return false;
    }
    // The authenticated safes are the store's top-level containers; each one holds bags of keys or
    // certificates.
    const Owned<STACK_OF(PKCS7), freeSafes> safes(PKCS12_unpack_authsafes(store.get()));
    if (!safes)
        return false;
    auto key = std::make_unique<Key>();
    int keys = 0;
    int certificates = 0;
    for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) {
        PKCS7 *safe = sk_PKCS7_value(safes.get(), i);
        const int type = OBJ_obj2nid(safe->type);
        // Plain data safes unpack directly, and encrypted ones are decrypted with the store
        // password; any other type yields null and ends the open with false.
        const Owned<STACK_OF(PKCS12_SAFEBAG), freeBags> bags(
            type == NID_pkcs7_data        ? PKCS12_unpack_p7data(safe)
            : type == NID_pkcs7_encrypted ? PKCS12_unpack_p7encdata(safe, storePass.constData(), int(storePass.size()))
                                          : nullptr);
        if (!bags)
            return false;
        for (int b = 0; b < sk_PKCS12_SAFEBAG_num(bags.get()); ++b) {
            const PKCS12_SAFEBAG *bag = sk_PKCS12_SAFEBAG_value(bags.get(), b);
            const Owned<char, freeText> name(PKCS12_get_friendlyname(const_cast<PKCS12_SAFEBAG *>(bag)));
            switch (PKCS12_SAFEBAG_get_nid(bag)) {
            // Every shrouded key is counted, even one under another alias, so a store of several
            // keys is refused below.
            case NID_pkcs8ShroudedKeyBag: {
                ++keys;
                // The friendly name is compared with the alias ignoring case; a key with no name,
                // or with another name, is counted but not decrypted.
                if (!name || QString::fromUtf8(name.get()).compare(alias, Qt::CaseInsensitive) != 0)
                    break;
                const Owned<PKCS8_PRIV_KEY_INFO, PKCS8_PRIV_KEY_INFO_free> info(
                    PKCS12_decrypt_skey(bag, keyPass.constData(), int(keyPass.size())));
                // A wrong key password leaves info null and the key unset, which the final check
                // turns into false.
                if (info)
                    key->key.reset(EVP_PKCS82PKEY(info.get()));
                break;
            }
            case NID_certBag:
                // Every certificate bag is counted, but only the first X.509 certificate is kept.
                ++certificates;
                if (PKCS12_SAFEBAG_get_bag_nid(bag) == NID_x509Certificate && !key->certificate)
                    key->certificate.reset(PKCS12_SAFEBAG_get1_cert(bag));
                break;
            default:
                break;
            }
        }
    }
    // One key with one certificate of its own: a chain or a store of several keys goes to the
    // Java signers, which know how the store ties them together.
    if (keys != 1 || certificates != 1 || !key->key || !key->certificate
        || X509_check_private_key(key->certificate.get(), key->key.get()) != 1
        || EVP_PKEY_get_base_id(key->key.get()) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key->key.get()) > 3072) {
        // Also refused here: a certificate that does not match the key, a key that is not RSA, or
        // an RSA key over 3072 bits.
        return false;
    }
    // Only full success hands over the key and records the signer name and minimum SDK that the
    // other methods read.
    m_key = std::move(key);
    m_signerName = signerNameOf(alias);
    m_minSdk = minSdk;
    return true;
}

// Requires a successful open, because it reads m_key without checking it.
QList<QPair<QString, QByteArray>> TApkSigner::jarSignature(const QByteArray &manifest) const
{
    // The signature file: the manifest's digest, then each of its sections' digests.
    QByteArray signatureFile = "Signature-Version: 1.0\r\nCreated-By: 1.0 (Android)\r\nSHA-256-Digest-Manifest: "
        + sha256(manifest).toBase64() + "\r\nX-Android-APK-Signed: 2, 3\r\n\r\n";
    // The first section holds the main attributes up to the first blank line and is covered only
    // by the whole-manifest digest, so the loop starts after it; a manifest with no blank line has
    // no sections.
    qsizetype section = manifest.indexOf("\r\n\r\n");
    section = section < 0 ? manifest.size() : section + 4;
    while (section < manifest.size()) {
        qsizetype next = manifest.indexOf("\r\n\r\n", section);
        // A section runs through its blank line, so its digest covers the trailing CRLF CRLF; the
        // last section may lack one and then ends at the end of the manifest.
        next = next < 0 ? manifest.size() : next + 4;
        const QByteArray bytes = manifest.mid(section, next - section);
        // The section's name lines, as wrapped in the manifest (the first and its continuations).
        qsizetype line = bytes.indexOf("\r\n") + 2;
        while (line < bytes.size() && bytes.at(line) == ' ')
            line = bytes.indexOf("\r\n", line) + 2;
        const QByteArray nameLines = bytes.left(line);
        // Each entry is the section's name lines, the digest of the section's full bytes, and a
        // blank line.
        signatureFile += nameLines + "SHA-256-Digest: " + sha256(bytes).toBase64() + "\r\n\r\n";
        section = next;
    }

    const Owned<BIO, BIO_free_all> in(BIO_new_mem_buf(signatureFile.constData(), int(signatureFile.size())));
    // Detached so the signature file is not embedded, binary so line endings are kept, with no
    // signed attributes or S/MIME capabilities; PARTIAL lets the signer be added before the final
    // step.
    const int flags = PKCS7_DETACHED | PKCS7_BINARY | PKCS7_NOATTR | PKCS7_NOSMIMECAP | PKCS7_PARTIAL;
    const Owned<PKCS7, PKCS7_free> block(PKCS7_sign(nullptr, nullptr, nullptr, nullptr, flags));
    // PKCS7_final reads the signature file through the memory BIO and signs it; any failure in
    // these steps raises TError.
    if (!block || !PKCS7_sign_add_signer(block.get(), m_key->certificate.get(), m_key->key.get(), EVP_sha256(), flags)
        || !PKCS7_final(block.get(), in.get(), flags)) {
        throw TError(QStringLiteral("The JAR signature could not be made."));
    }
    // Both files share the alias-derived base, for example META-INF/MY_KEY_1.SF and
    // META-INF/MY_KEY_1.RSA.
    const QString base = QStringLiteral("META-INF/") + m_signerName;
    return {{base + QStringLiteral(".SF"), signatureFile}, {base + QStringLiteral(".RSA"), der<PKCS7, i2d_PKCS7>(block.get())}};
}

// Requires a successful open. The package is read with pread at absolute offsets, so the
// descriptor's file position is neither used nor moved.
QByteArray TApkSigner::signingBlock(int fd, quint64 entriesEnd, const QByteArray &directory, const QByteArray &end,
                                    const QByteArray &knownChunks, quint64 samePrefix, QByteArray *entryChunks) const
{
    // The content digest: every 1 MB chunk of the entries, the directory and the end record
    // digested on its own, then the chunk digests together.
    QByteArray chunkDigests;
    quint32 chunks = 0;
    // Each chunk digest is SHA-256 over a one-byte marker, the chunk length as a 32-bit
    // little-endian value, and then the bytes; chunks counts every digest for the top-level
    // header.
    auto addChunk = [&](const char *data, qsizetype size) {
        QByteArray prefix(1, char(0xa5));
        put32(prefix, quint32(size));
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        unsigned char digest[32];
        EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
        EVP_DigestUpdate(context, prefix.constData(), size_t(prefix.size()));
        EVP_DigestUpdate(context, data, size_t(size));
        EVP_DigestFinal_ex(context, digest, nullptr);
        EVP_MD_CTX_free(context);
        chunkDigests.append(reinterpret_cast<const char *>(digest), 32);
        ++chunks;
    };
    // One reusable buffer of a full chunk; the last entry chunk may be shorter.
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (quint64 offset = 0; offset < entriesEnd; offset += quint64(kChunk)) {
        // Example: an entriesEnd of 2,500,000 gives full chunks at 0 and 1,048,576 and a last
        // chunk of 402,848 bytes at 2,097,152.
        const qsizetype size = qsizetype(std::min<quint64>(quint64(kChunk), entriesEnd - offset));
        // Position of this chunk's digest in knownChunks: chunk n sits at n*32 bytes.
        const qsizetype known = qsizetype(offset / quint64(kChunk)) * 32;
        // A known digest is reused only when the whole chunk lies within the shared prefix, is
        // full-sized, and knownChunks holds a digest at that position; otherwise the chunk is read
        // and digested.
        if (offset + quint64(size) <= samePrefix && size == kChunk && known + 32 <= knownChunks.size()) {
            chunkDigests.append(knownChunks.constData() + known, 32);
            ++chunks;
            continue;
        }
        // A short read fails the same way as a read error does.
        if (::pread(fd, buffer.data(), size_t(size), off_t(offset)) != size)
            throw TError(QStringLiteral("The package could not be read back for signing."));
        addChunk(buffer.constData(), size);
    }
    // Only the entries' digests are handed out, taken before the directory and end record are
    // added, so a later build can pass them back as knownChunks.
    if (entryChunks)
        *entryChunks = chunkDigests;
    // The directory and the end record are chunked the same way and continue the same count; an
    // empty section adds nothing.
    for (const QByteArray *section : {&directory, &end}) {
        for (qsizetype offset = 0; offset < section->size(); offset += kChunk)
            addChunk(section->constData() + offset, std::min(kChunk, section->size() - offset));
    }
    // The top-level content digest hashes a marker byte, the chunk count and then every chunk
    // digest in order.
    QByteArray top(1, char(0x5a));
    put32(top, chunks);
    QByteArray digestEntry;
    // The digest record is the algorithm id followed by the prefixed digest, and v2 and v3 share
    // it unchanged.
    put32(digestEntry, kRsaPkcs1Sha256);
    digestEntry += prefixed(sha256(top + chunkDigests));

    // The certificate and public key in DER form, written into both signers.
    const QByteArray certificate = der<X509, i2d_X509>(m_key->certificate.get());
    const QByteArray publicKey = der<EVP_PKEY, i2d_PUBKEY>(m_key->key.get());
    // Signs over SHA-256 in two calls: the first gets the maximum length, the second signs, and
    // the array is then cut to the real length. Any failure leaves it empty and raises TError;
    // otherwise it returns a one-record sequence of algorithm id and prefixed signature.
    auto signatures = [&](const QByteArray &signedData) {
        const Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
        size_t length = 0;
        QByteArray signature;
        if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key->key.get()) == 1
            && EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(signedData.constData()),
                              size_t(signedData.size())) == 1) {
            signature.resize(qsizetype(length));
            if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                               reinterpret_cast<const unsigned char *>(signedData.constData()), size_t(signedData.size())) != 1)
                signature.clear();
            signature.truncate(qsizetype(length));
        }
        if (signature.isEmpty())
            throw TError(QStringLiteral("The package signature could not be made."));
        QByteArray entry;
        put32(entry, kRsaPkcs1Sha256);
        return sequence({entry + prefixed(signature)});
    };

    // The v2 attribute: the protection id followed by scheme 3, so a v2 verifier can tell that a
    // v3 signature was stripped.
    QByteArray protection;
    put32(protection, kStrippingProtection);
    put32(protection, kV3SchemeId);
    // v2 signed data is the digests, certificates and attributes, each as a length-prefixed
    // sequence.
    const QByteArray v2Signed = prefixed(sequence({digestEntry})) + prefixed(sequence({certificate}))
        + prefixed(sequence({protection}));
    // A signer is its signed data, the signatures over exactly those bytes, and the public key,
    // each prefixed.
    const QByteArray v2Signer = prefixed(v2Signed) + prefixed(signatures(v2Signed)) + prefixed(publicKey);

    QByteArray sdks;
    // The v3 range starts at the higher of minSdk and 28, so minSdk 21 gives 28 and minSdk 30
    // gives 30; it is left open above.
    put32(sdks, quint32(std::max(m_minSdk, kV3FirstSdk)));
    put32(sdks, kAnySdk);
    // v3 signed data adds the SDK range and an empty attribute sequence, and the signer repeats
    // the range outside the signed part.
    const QByteArray v3Signed = prefixed(sequence({digestEntry})) + prefixed(sequence({certificate})) + sdks
        + prefixed(QByteArray());
    const QByteArray v3Signer = prefixed(v3Signed) + sdks + prefixed(signatures(v3Signed)) + prefixed(publicKey);

    QByteArray pairs;
    for (const auto &[id, value] : {std::pair{kV2BlockId, prefixed(sequence({v2Signer}))},
                                    std::pair{kV3BlockId, prefixed(sequence({v3Signer}))}}) {
        // Each pair is a 64-bit length that counts the 4-byte id plus the value, then the id, then
        // the value.
        put64(pairs, quint64(value.size()) + 4);
        put32(pairs, id);
        pairs += value;
    }
    QByteArray block;
    // The size covers the pairs, the trailing size field (8 bytes) and the 16-byte magic, but not
    // the leading size field; both size fields hold the same value.
    const quint64 size = quint64(pairs.size()) + 8 + 16;
    put64(block, size);
    block += pairs;
    put64(block, size);
    // The fixed 16-byte magic that ends the block.
    block += "APK Sig Block 42";
    return block;
}
