#pragma once
#include <string>

#include "download/ProxyChoice.h"

typedef void CURL;

// The current user's proxy settings (WinHttpGetIEProxyConfigForCurrentUser); none when the
// query fails.
UserProxySettings QueryUserProxySettings();

// The automatic configuration's answer for url (WinHttpGetProxyForUrl with the script address
// and/or detection of the settings); each address is asked once per process.
bool ResolveAutoProxy(const UserProxySettings& settings, const std::string& url,
                      AutoProxyAnswer& answer);

// The proxy a libcurl request to url takes, as the user's settings decide (ChooseCurlProxy
// with the automatic configuration asked through ResolveAutoProxy).
CurlProxy UserProxyChoice(const std::string& url);

// Sets CURLOPT_PROXY and CURLOPT_NOPROXY on handle for a request to url, as the user's
// settings decide (ChooseCurlProxy); always sets both, so that libcurl never falls back to the
// http_proxy-style environment variables. When a proxy is chosen and a credential is stored
// for it (ProxyCredential.h), libcurl may answer that proxy's Basic challenge with it; libcurl
// sends it to that proxy only. The OR of the results.
int SetUserProxy(CURL* handle, const std::string& url);

// Whether the request just performed on handle was refused by a proxy asking for a sign-in
// (407) that was not, or could not be, given; the trace then names the proxy and the schemes
// it offered.
bool ProxyAsksSignIn(CURL* handle);
