# The loopback test servers (cpp-httplib, with its TLS server) for test_net; include after the
# per-area test targets.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED)
target_link_libraries(test_net PRIVATE PkgConfig::CPP_HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
# zlib makes the compressed replies of the faulty-server cases.
find_package(ZLIB REQUIRED)
target_link_libraries(test_net PRIVATE ZLIB::ZLIB)
