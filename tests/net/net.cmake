# The loopback test server (cpp-httplib) for test_net; include after the per-area test targets.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(test_net PRIVATE PkgConfig::CPP_HTTPLIB)
