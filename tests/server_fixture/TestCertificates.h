#pragma once

#include <string>

// Makes, in dir, a certificate authority for a test (ca.pem, ca.key) and a server
// certificate for localhost and 127.0.0.1 signed by it (server.pem, server.key), with
// openssl. Returns false when a step fails.
bool makeTestCertificates(const std::string& dir);

// Runs a shell command in dir, its output discarded; true when it exits with 0.
bool runIn(const std::string& dir, const std::string& command);
