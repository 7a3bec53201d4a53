/*
 * Builds the TLS files a test needs by running openssl in a given folder: a self-signed CA first,
 * then a server key and request, then a certificate that CA signs.
 */
#include "TestCertificates.h"

#include <cstdlib>

bool runIn(const std::string& dir, const std::string& command)
{
    const std::string line = "cd '" + dir + "' && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

bool makeTestCertificates(const std::string& dir)
{
    // The steps are chained with &&, so each runs only if the one before it succeeded; the
    // subjectAltName line makes the certificate valid for both localhost and 127.0.0.1.
    return runIn(dir, "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                      "-subj '/CN=Velunda Test CA'")
        && runIn(dir, "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=localhost")
        && runIn(dir, "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > ext.cnf && "
                      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
                      "-out server.pem -days 2 -extfile ext.cnf");
}
