/*
 * Provides a collector with a key and a self-signed certificate, making them only when neither
 * file exists. ensureCertificate checks the folder, generates an elliptic-curve key, has
 * makeCertificate build and sign the certificate in memory, and only then writes both through
 * writeNew. The two files are treated as a pair: a half-present pair is an error, and a failed
 * second write takes the first file away again.
 */
#include "collector/SelfSignedCertificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace collect {

namespace {

// Turns an OpenSSL free function into a unique_ptr deleter without storing a pointer, so every
// early return releases the object.
template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509_free>>;

constexpr long kTenYears = 10L * 365 * 24 * 3600;

// Builds the list of names in OpenSSL's config syntax, localhost plus one IP entry per address.
// Clients check the host they connect to against this list. A string that does not parse as an IP
// address makes the whole call fail.
bool addNames(X509* cert, const std::vector<std::string>& addresses) {
  std::string names = "DNS:localhost";
  for (const std::string& a : addresses)
    names += ",IP:" + a;
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, names.c_str());
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so this one has to be freed whether or not adding it worked.
  X509_EXTENSION_free(ext);
  return ok;
}

Certificate makeCertificate(EVP_PKEY* key, const std::vector<std::string>& addresses) {
  Certificate cert(X509_new());
  unsigned char serial[16];
  if (!cert || RAND_bytes(serial, sizeof serial) != 1) return nullptr;
  serial[0] &= 0x7f;  // a positive serial number
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
  BN_free(number);
  X509_NAME* name = X509_get_subject_name(cert.get());
  const auto* cn = reinterpret_cast<const unsigned char*>("evacvr collector");
  // The steps run in order and stop at the first failure. Version value 2 means X.509 v3, which
  // extensions require. The subject must be filled before it is copied as issuer, and signing
  // comes last because the signature covers everything set before it.
  const bool ok = serialSet && X509_set_version(cert.get(), 2) == 1 &&
                  X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) &&
                  X509_gmtime_adj(X509_getm_notAfter(cert.get()), kTenYears) &&
                  X509_set_pubkey(cert.get(), key) == 1 &&
                  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, cn, -1, -1, 0) == 1 &&
                  X509_set_issuer_name(cert.get(), name) == 1 && addNames(cert.get(), addresses) &&
                  X509_sign(cert.get(), key, EVP_sha256()) > 0;
  return ok ? std::move(cert) : nullptr;
}

// Written whole to a new file of `mode`, or not at all.
template <typename Write>
bool writeNew(const std::filesystem::path& path, mode_t mode, Write write, std::string& error) {
  // The data goes to a neighbouring ".new" file that is renamed into place once it has been
  // flushed, so `path` never shows a partial file. A leftover from an interrupted run is removed
  // first, since O_EXCL refuses an existing file. Passing `mode` to open means the key is never on
  // disk with wider permissions.
  const std::string temp = path.string() + ".new";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  FILE* out = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!out) {
    if (fd >= 0) ::close(fd);
    error = "cannot write " + temp;
    return false;
  }
  const bool written = write(out) == 1;
  const bool closed = std::fflush(out) == 0 && ::fsync(fd) == 0 && std::fclose(out) == 0;
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

CertificateFiles certificateFilesIn(const std::filesystem::path& folder) {
  return {folder / "cert.pem", folder / "key.pem"};
}

bool ensureCertificate(const CertificateFiles& files, const std::vector<std::string>& addresses,
                       bool& made, std::string& error) {
  made = false;
  std::error_code ec;
  const bool haveCert = std::filesystem::exists(files.certificate, ec);
  const bool haveKey = std::filesystem::exists(files.key, ec);
  // An existing pair is accepted as it is: neither its contents nor `addresses` are compared, so
  // new addresses take effect only after both files are removed.
  if (haveCert && haveKey) return true;
  if (haveCert || haveKey) {
    error = "only one of " + files.certificate.string() + " and " + files.key.string() +
            " exists; put both in place or remove the other";
    return false;
  }
  // The error code is not examined here; if the folder could not be made, writeNew fails to open
  // its file and reports that.
  std::filesystem::create_directories(files.key.parent_path(), ec);
  Key key(EVP_EC_gen("P-256"));
  Certificate cert = key ? makeCertificate(key.get(), addresses) : nullptr;
  if (!cert) {
    error = "cannot make a certificate";
    return false;
  }
  auto writeKey = [&](FILE* out) {
    return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  };
  auto writeCert = [&](FILE* out) { return PEM_write_X509(out, cert.get()); };
  // The key first: a certificate without its key would be refused at the next start.
  if (!writeNew(files.key, 0600, writeKey, error)) return false;
  if (!writeNew(files.certificate, 0644, writeCert, error)) {
    // Without this the next start would find a key with no certificate and stop with the error
    // above.
    std::filesystem::remove(files.key, ec);
    return false;
  }
  made = true;
  return true;
}

}  // namespace collect
