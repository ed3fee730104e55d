#pragma once
#include <string>
#include <vector>

// The folders to create, in order, so that path exists with every parent: each prefix of the
// path that ends just after a backslash, then the whole path. The path's root is left out, as
// it is no folder anyone can create: a drive ("C:\"), a share ("\\server\share\", server and
// share both), and the same behind the long-path prefix ("\\?\C:\", "\\?\UNC\server\share\").
// A path that is only a root gives itself (it can only be found); an empty path gives nothing.
std::vector<std::wstring> FoldersToCreate(const std::wstring& path);
