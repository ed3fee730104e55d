#pragma once
#include <string>

// The system's own name of a file path ("\??\C:\dir\file", "\??\UNC\server\share\file"), as
// a rename through an open handle takes it. A name that is one already is kept as it is; a
// relative path is returned unchanged.
std::wstring NtPathName(const std::wstring& path);
