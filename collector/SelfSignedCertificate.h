#pragma once
// The certificate the collector serves the page with on the local network, where phones need a
// secure context for their motion sensors. Made once and kept (the key readable by its owner
// only), so a phone that accepted it once keeps accepting it; a real certificate and key put in
// their place are used as they are.

#include <filesystem>
#include <string>
#include <vector>

namespace collect {

struct CertificateFiles {
  std::filesystem::path certificate;  // PEM
  std::filesystem::path key;          // PEM, mode 0600
};

// cert.pem and key.pem in `folder`.
CertificateFiles certificateFilesIn(const std::filesystem::path& folder);

// Makes a self-signed certificate (EC P-256, SHA-256, ten years) naming `addresses` (IPv4 or
// IPv6 literals) and localhost, unless both files exist. False with `error` when it cannot; one
// file without the other is refused rather than overwritten.
bool ensureCertificate(const CertificateFiles& files, const std::vector<std::string>& addresses,
                       bool& made, std::string& error);

}  // namespace collect
