// What "cmdkey /generic:TARGET /user:USER /pass:PASSWORD" does, for a prefix without cmdkey:
// stores a generic credential in the user's Credential Manager (the password as UTF-16 text,
// kept on this machine); "--delete TARGET" removes it.
// usage: store-credential.exe TARGET USER PASSWORD | store-credential.exe --delete TARGET
#include <windows.h>
#include <wincred.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && wcscmp(argv[1], L"--delete") == 0)
        return CredDeleteW(argv[2], CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND ? 0 : 1;
    if (argc != 4) return 2;
    CREDENTIALW credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = argv[1];
    credential.UserName = argv[2];
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(argv[3]);
    credential.CredentialBlobSize = static_cast<DWORD>(wcslen(argv[3]) * sizeof(wchar_t));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteW(&credential, 0) ? 0 : 1;
}
