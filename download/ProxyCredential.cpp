/*
 * Reads a proxy sign-in stored in the Windows Credential Manager and traces sign-ins that could
 * not be given. CredentialOwner wipes and frees what CredReadW returned on each return path of
 * ReadProxyCredential, and the password is converted from UTF-16 with its wide copy wiped
 * afterwards.
 */
#include "download/ProxyCredential.h"

// clang-format off
#include <windows.h>
#include <wincred.h>
// clang-format on

#include "download/ProxyChoice.h"
#include "sys/DebugLog.h"
#include "sys/TextConversion.h"

namespace {

// Its destructor runs on each return after a successful read, so early returns need no cleanup of
// their own.
struct CredentialOwner {
    PCREDENTIALW credential = nullptr;
    ~CredentialOwner() {
        if (!credential) return;
        if (credential->CredentialBlob)
            SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
    }
};

}  // namespace

ProxyCredential::~ProxyCredential() {
    // The narrow password is wiped before its storage is released.
    if (!password.empty()) SecureZeroMemory(&password[0], password.size());
}

bool ReadProxyCredential(const std::string& proxy, ProxyCredential& credential) {
    if (proxy.empty()) return false;
    const std::wstring target = Utils::ToWide(proxy, CP_UTF8);
    CredentialOwner stored;
    // The target is the proxy text converted to UTF-16 as it is; a failed read leaves credential
    // untouched.
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &stored.credential)) return false;
    const CREDENTIALW& c = *stored.credential;
    if (!c.UserName || !*c.UserName) return false;
    credential.user = Utils::ToNarrow(c.UserName, CP_UTF8);
    std::wstring password;
    // The blob size is in bytes: an odd trailing byte is dropped, and a blob smaller than one
    // wchar_t gives an empty password while the read still succeeds.
    if (c.CredentialBlob && c.CredentialBlobSize >= sizeof(wchar_t))
        password.assign(reinterpret_cast<const wchar_t*>(c.CredentialBlob),
                        c.CredentialBlobSize / sizeof(wchar_t));
    credential.password = Utils::ToNarrow(password, CP_UTF8);
    if (!password.empty()) SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    return true;
}

void NoteProxySignIn(const std::string& proxy, unsigned schemes) {
    // An empty proxy is traced as "(unknown)".
    DEBUG_LOG(L"the proxy %s asks for a sign-in (%s) that the installer cannot give\r\n",
              Utils::ToWide(proxy.empty() ? std::string("(unknown)") : proxy, CP_UTF8).c_str(),
              Utils::ToWide(ProxyAuthSchemeNames(schemes), CP_UTF8).c_str());
}
