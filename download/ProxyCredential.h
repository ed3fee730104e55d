#pragma once
#include <string>

// A sign-in for a proxy that asks for Basic authentication, stored by the network's
// administrator in the Windows Credential Manager: a generic credential whose target name is
// the proxy's "host:port" exactly as the user's proxy settings write it (what
// "cmdkey /generic:10.1.2.3:8080 /user:NAME /pass:..." stores; the password as UTF-16 text).
// Nothing else ever supplies a proxy password: neither the command line nor the ini file.
struct ProxyCredential {
    std::string user;      // UTF-8
    std::string password;  // UTF-8; never traced
    ~ProxyCredential();    // overwrites the password
};

// Traces that proxy ("host:port") asked for a sign-in the installer could not give, and the
// schemes it offered (ProxyAuthScheme bits).
void NoteProxySignIn(const std::string& proxy, unsigned schemes);

// Reads the credential stored for proxy ("host:port"); false when there is none (or it has
// no user name).
bool ReadProxyCredential(const std::string& proxy, ProxyCredential& credential);
