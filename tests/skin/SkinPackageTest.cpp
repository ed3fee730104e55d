// The skin package as the installer carries it: read from the resources of the built
// RavellInstaller.exe (its path is the first argument) and checked against skin/data.
#include "skin/SkinFiles.h"
#include "skin/SkinArchiveDecode.h"
#include "skin/SkinPackage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Skin::CSkinPackage;
using Skin::CSkinResources;
using Skin::FindPackageEntry;
using Skin::kPackageNotFound;
using Skin::kPackageOk;
using Skin::OpenPackageFromMemory;
using Skin::ReadPackageEntry;
using Skin::SkinMarkupFile;
using Skin::SkinPackageEntry;
using Bytes = std::vector<unsigned char>;

// Made with 7zz from four files: empty.xml (0 bytes), big.xml (4194305 bytes "a"), limit.xml
// (4194304 bytes "b") and ok.xml ('<Window size="10,10"/>'); one solid LZMA2 block:
//   7zz a -t7z -m0=lzma2 -mx=9 -ms=on -mhc=on -mtm=off -mtc=off -mta=off edge.7z .
const unsigned char kEdgeArchive[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0xF0, 0xAF, 0x4E, 0x76, 0xA9, 0x05, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBF, 0x06, 0x91, 0x18,
    0xFF, 0xF7, 0x9A, 0x01, 0x6B, 0x5D, 0x00, 0x30, 0xEF, 0xFB, 0xBF, 0xFE, 0xA3, 0xB1, 0x5E, 0xE5,
    0xF8, 0x3F, 0xB2, 0xAA, 0x26, 0x55, 0xF8, 0x68, 0x70, 0x41, 0x70, 0x15, 0x0F, 0x8D, 0xFD, 0x1E,
    0x4C, 0x1B, 0x8A, 0x42, 0xB7, 0x19, 0xF4, 0x69, 0x18, 0x71, 0xAE, 0x66, 0x23, 0x8A, 0x8A, 0x4D,
    0x2F, 0xA3, 0x0D, 0xD9, 0x7F, 0xA6, 0xE3, 0x8C, 0x23, 0x11, 0x53, 0xE0, 0x59, 0x18, 0xC5, 0x75,
    0x8A, 0xE2, 0x77, 0xF8, 0xB6, 0x94, 0x7F, 0x0C, 0x6A, 0xC0, 0xDE, 0x74, 0x49, 0x64, 0xE2, 0xE9,
    0x5C, 0x53, 0xB2, 0x04, 0xD8, 0xF7, 0x44, 0x0C, 0xAB, 0x5F, 0x0D, 0x6D, 0x46, 0xE9, 0xE5, 0xC3,
    0x76, 0x88, 0xB7, 0x96, 0x57, 0xAC, 0xB6, 0x4D, 0xE1, 0x69, 0x1D, 0x6F, 0xFB, 0x4B, 0x88, 0x10,
    0x6C, 0x42, 0xCB, 0x88, 0x3F, 0x5C, 0x00, 0x8F, 0xD0, 0x4E, 0xAF, 0x26, 0x28, 0x94, 0x71, 0x1F,
    0x3D, 0x8F, 0x24, 0xE1, 0x70, 0x9E, 0xA7, 0x23, 0x5F, 0xEC, 0x28, 0xCB, 0x85, 0xD1, 0x95, 0x98,
    0x8A, 0x7E, 0x2A, 0x91, 0xF2, 0x27, 0x75, 0xF7, 0x19, 0xC0, 0x06, 0x98, 0x4D, 0x98, 0xFD, 0xD8,
    0xAF, 0xD5, 0x90, 0x0F, 0xC4, 0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05, 0xA5, 0xB0, 0xEE,
    0x6F, 0xC1, 0x70, 0x4D, 0x47, 0x0C, 0xD1, 0x91, 0x11, 0xAA, 0xAD, 0x60, 0x1D, 0xBA, 0xCE, 0xB1,
    0x27, 0x18, 0x5C, 0x59, 0x86, 0xE9, 0x66, 0x52, 0x58, 0xBE, 0xE9, 0x76, 0xAC, 0x59, 0xE4, 0xE5,
    0x5B, 0x05, 0x08, 0xF9, 0xC7, 0xDA, 0xAD, 0xFC, 0xFB, 0x52, 0x2B, 0x74, 0xCD, 0x1E, 0x5B, 0x20,
    0x42, 0xF9, 0xDD, 0x53, 0x3D, 0xF8, 0x29, 0x64, 0x09, 0x3B, 0x80, 0xCB, 0x2A, 0x6C, 0xDF, 0xB5,
    0x3B, 0xF0, 0xC4, 0xBD, 0x2E, 0x5F, 0xAA, 0x0F, 0x3E, 0x4B, 0x66, 0x42, 0x90, 0x13, 0x0E, 0xFF,
    0x10, 0x93, 0xF8, 0x71, 0x78, 0x59, 0xF8, 0x0B, 0xCD, 0xFF, 0x95, 0x28, 0x46, 0x0F, 0xA9, 0xFC,
    0x7C, 0xDE, 0xFB, 0x9A, 0x30, 0x2E, 0x56, 0xC0, 0x8F, 0x85, 0xF3, 0x83, 0x81, 0xC0, 0x65, 0xC4,
    0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05, 0xA5, 0xB0, 0xEE, 0x6F, 0xC1, 0x70, 0x4D, 0x47,
    0x0C, 0xD1, 0x91, 0x11, 0xAA, 0xAD, 0x60, 0x1D, 0xBA, 0xCE, 0xB1, 0x27, 0x18, 0x5C, 0x59, 0x86,
    0xE9, 0x66, 0x52, 0x58, 0xBE, 0xE9, 0x76, 0xAC, 0x59, 0xE4, 0xE5, 0x5B, 0x05, 0x08, 0xF9, 0xC7,
    0xDA, 0xAD, 0xFC, 0xFB, 0x52, 0x2B, 0x74, 0xCD, 0x1E, 0x5B, 0x20, 0x42, 0xF9, 0xDD, 0x53, 0x3D,
    0xF8, 0x29, 0x64, 0x09, 0x3B, 0x80, 0xCB, 0x2A, 0x6C, 0xDF, 0xB5, 0x3B, 0xF0, 0xC4, 0xB9, 0x2B,
    0xEA, 0x97, 0x9F, 0xF7, 0x99, 0x01, 0x2B, 0x00, 0xEC, 0x73, 0x53, 0xA7, 0xFD, 0xBE, 0xAE, 0x7C,
    0x31, 0x1A, 0x9F, 0xB7, 0x8D, 0x31, 0x6E, 0x70, 0x9E, 0xA7, 0x23, 0x5F, 0xEC, 0x28, 0xCB, 0x85,
    0xD1, 0x95, 0x98, 0x8A, 0x7E, 0x2A, 0x91, 0xF2, 0x27, 0x75, 0xF7, 0x19, 0xC0, 0x06, 0x98, 0x4D,
    0x98, 0xFD, 0xD8, 0xAF, 0xD5, 0x90, 0x0F, 0xC4, 0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05,
    0xA5, 0xB0, 0xEE, 0x6F, 0xC1, 0x70, 0x4D, 0x47, 0x0C, 0xD1, 0x91, 0x11, 0xAA, 0xAD, 0x60, 0x1D,
    0xBA, 0xCE, 0xB1, 0x27, 0x18, 0x5C, 0x59, 0x86, 0xE9, 0x66, 0x52, 0x58, 0xBE, 0xE9, 0x76, 0xAC,
    0x59, 0xE4, 0xE5, 0x5B, 0x05, 0x08, 0xF9, 0xC7, 0xDA, 0xAD, 0xFC, 0xFB, 0x52, 0x2B, 0x74, 0xCD,
    0x1E, 0x5B, 0x20, 0x42, 0xF9, 0xDD, 0x53, 0x3D, 0xF8, 0x29, 0x64, 0x09, 0x3B, 0x80, 0xCB, 0x2A,
    0x6C, 0xDF, 0xB5, 0x3B, 0xF0, 0xC4, 0xBD, 0x2E, 0x5F, 0xAA, 0x0F, 0x3E, 0x4B, 0x66, 0x42, 0x90,
    0x13, 0x0E, 0xFF, 0x10, 0x93, 0xF8, 0x71, 0x78, 0x59, 0xF8, 0x0B, 0xCD, 0xFF, 0x95, 0x28, 0x46,
    0x0F, 0xA9, 0xFC, 0x7C, 0xDE, 0xFB, 0x9A, 0x30, 0x2E, 0x56, 0xC0, 0x8F, 0x85, 0xF3, 0x83, 0x81,
    0xC0, 0x65, 0xC4, 0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05, 0xA5, 0xB0, 0xEE, 0x6F, 0xC1,
    0x70, 0x4D, 0x47, 0x0C, 0xD1, 0x91, 0x11, 0xAA, 0xAD, 0x60, 0x1D, 0xBA, 0xCE, 0xB1, 0x27, 0x18,
    0x5C, 0x59, 0x86, 0xE9, 0x66, 0x52, 0x58, 0xBE, 0xE9, 0x76, 0xAC, 0x59, 0xE4, 0xE5, 0x5B, 0x05,
    0x08, 0xF9, 0xC7, 0xDA, 0xAD, 0xFC, 0xFB, 0x52, 0x2B, 0x74, 0xCD, 0x1E, 0x5B, 0x20, 0x42, 0xF9,
    0xDD, 0x53, 0x3D, 0xF8, 0x29, 0x64, 0x09, 0x3B, 0x80, 0xCB, 0x2A, 0x6C, 0xDF, 0xB5, 0x3B, 0xF0,
    0xC4, 0xBD, 0x2E, 0x5F, 0xAA, 0x0F, 0x3E, 0x4B, 0x66, 0x42, 0x90, 0x13, 0x0E, 0xFF, 0x10, 0x93,
    0xF8, 0x71, 0x78, 0x59, 0xF8, 0x0B, 0xCD, 0xFF, 0x95, 0x28, 0x46, 0x0F, 0xA9, 0xFC, 0x7C, 0xDE,
    0xFB, 0x9A, 0x30, 0x2E, 0x56, 0xC0, 0x8F, 0x85, 0xF3, 0x83, 0x81, 0xC0, 0x65, 0xC4, 0x25, 0x46,
    0xFC, 0x1E, 0x52, 0x9F, 0xF7, 0x56, 0x01, 0x2F, 0x00, 0xE3, 0xDF, 0x94, 0x5F, 0xE6, 0xEB, 0x38,
    0x30, 0xF8, 0xA7, 0x45, 0x63, 0x92, 0xA7, 0x1B, 0x16, 0x30, 0x11, 0xFF, 0x95, 0x28, 0x46, 0x0F,
    0xA9, 0xFC, 0x7C, 0xDE, 0xFB, 0x9A, 0x30, 0x2E, 0x56, 0xC0, 0x8F, 0x85, 0xF3, 0x83, 0x81, 0xC0,
    0x65, 0xC4, 0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05, 0xA5, 0xB0, 0xEE, 0x6F, 0xC1, 0x70,
    0x4D, 0x47, 0x0C, 0xD1, 0x91, 0x11, 0xAA, 0xAD, 0x60, 0x1D, 0xBA, 0xCE, 0xB1, 0x27, 0x18, 0x5C,
    0x59, 0x86, 0xE9, 0x66, 0x52, 0x58, 0xBE, 0xE9, 0x76, 0xAC, 0x59, 0xE4, 0xE5, 0x5B, 0x05, 0x08,
    0xF9, 0xC7, 0xDA, 0xAD, 0xFC, 0xFB, 0x52, 0x2B, 0x74, 0xCD, 0x1E, 0x5B, 0x20, 0x42, 0xF9, 0xDD,
    0x53, 0x3D, 0xF8, 0x29, 0x64, 0x09, 0x3B, 0x80, 0xCB, 0x2A, 0x6C, 0xDF, 0xB5, 0x3B, 0xF0, 0xC4,
    0xBD, 0x2E, 0x5F, 0xAA, 0x0F, 0x3E, 0x4B, 0x66, 0x42, 0x90, 0x13, 0x0E, 0xFF, 0x10, 0x93, 0xF8,
    0x71, 0x78, 0x59, 0xF8, 0x0B, 0xCD, 0xFF, 0x95, 0x28, 0x46, 0x0F, 0xA9, 0xFC, 0x7C, 0xDE, 0xFB,
    0x9A, 0x30, 0x2E, 0x56, 0xC0, 0x8F, 0x85, 0xF3, 0x83, 0x81, 0xC0, 0x65, 0xC4, 0x25, 0x53, 0xF8,
    0xF5, 0x91, 0x36, 0x31, 0x05, 0xA5, 0xB0, 0xEE, 0x6F, 0xC1, 0x70, 0x4D, 0x47, 0x0C, 0xD1, 0x91,
    0x11, 0xAA, 0xAD, 0x60, 0x1D, 0xBA, 0xCE, 0xB1, 0x27, 0x18, 0x5C, 0x59, 0x86, 0xE9, 0x66, 0x52,
    0x58, 0xBE, 0xE9, 0x76, 0xAC, 0x59, 0xE4, 0xE5, 0x5B, 0x05, 0x08, 0xF9, 0xC7, 0xDA, 0xAD, 0xFC,
    0xFB, 0x52, 0x2B, 0x74, 0xCD, 0x1E, 0x5B, 0x20, 0x42, 0xF9, 0xDD, 0x53, 0x3D, 0xF8, 0x29, 0x64,
    0x09, 0x3B, 0x80, 0xCB, 0x2A, 0x6C, 0xDF, 0xB5, 0x3B, 0xF0, 0xC4, 0xBD, 0x2E, 0x5F, 0xAA, 0x0F,
    0x3E, 0x4B, 0x66, 0x42, 0x90, 0x13, 0x0E, 0xFF, 0x10, 0x93, 0xF8, 0x71, 0x78, 0x59, 0xF8, 0x0B,
    0xCD, 0xFF, 0x95, 0x28, 0x46, 0x0F, 0xA9, 0xFC, 0x7C, 0xDE, 0xFB, 0x9A, 0x30, 0x2E, 0x56, 0xC0,
    0x8F, 0x85, 0xF3, 0x83, 0x81, 0xC0, 0x65, 0xC4, 0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05,
    0xA5, 0xB0, 0xEE, 0x6F, 0xC0, 0x4A, 0x4B, 0xC4, 0x9F, 0xF7, 0x99, 0x01, 0x2B, 0x00, 0xEC, 0x73,
    0x53, 0xA7, 0xFD, 0xBE, 0xAE, 0x7C, 0x31, 0x1A, 0x9F, 0xB7, 0x8D, 0x31, 0x6E, 0x70, 0x9E, 0xA7,
    0x23, 0x5F, 0xEC, 0x28, 0xCB, 0x85, 0xD1, 0x95, 0x98, 0x8A, 0x7E, 0x2A, 0x91, 0xF2, 0x27, 0x75,
    0xF7, 0x19, 0xC0, 0x06, 0x98, 0x4D, 0x98, 0xFD, 0xD8, 0xAF, 0xD5, 0x90, 0x0F, 0xC4, 0x25, 0x53,
    0xF8, 0xF5, 0x91, 0x36, 0x31, 0x05, 0xA5, 0xB0, 0xEE, 0x6F, 0xC1, 0x70, 0x4D, 0x47, 0x0C, 0xD1,
    0x91, 0x11, 0xAA, 0xAD, 0x60, 0x1D, 0xBA, 0xCE, 0xB1, 0x27, 0x18, 0x5C, 0x59, 0x86, 0xE9, 0x66,
    0x52, 0x58, 0xBE, 0xE9, 0x76, 0xAC, 0x59, 0xE4, 0xE5, 0x5B, 0x05, 0x08, 0xF9, 0xC7, 0xDA, 0xAD,
    0xFC, 0xFB, 0x52, 0x2B, 0x74, 0xCD, 0x1E, 0x5B, 0x20, 0x42, 0xF9, 0xDD, 0x53, 0x3D, 0xF8, 0x29,
    0x64, 0x09, 0x3B, 0x80, 0xCB, 0x2A, 0x6C, 0xDF, 0xB5, 0x3B, 0xF0, 0xC4, 0xBD, 0x2E, 0x5F, 0xAA,
    0x0F, 0x3E, 0x4B, 0x66, 0x42, 0x90, 0x13, 0x0E, 0xFF, 0x10, 0x93, 0xF8, 0x71, 0x78, 0x59, 0xF8,
    0x0B, 0xCD, 0xFF, 0x95, 0x28, 0x46, 0x0F, 0xA9, 0xFC, 0x7C, 0xDE, 0xFB, 0x9A, 0x30, 0x2E, 0x56,
    0xC0, 0x8F, 0x85, 0xF3, 0x83, 0x81, 0xC0, 0x65, 0xC4, 0x25, 0x53, 0xF8, 0xF5, 0x91, 0x36, 0x31,
    0x05, 0xA5, 0xB0, 0xEE, 0x6F, 0xC1, 0x70, 0x4D, 0x47, 0x0C, 0xD1, 0x91, 0x11, 0xAA, 0xAD, 0x60,
    0x1D, 0xBA, 0xCE, 0xB1, 0x27, 0x18, 0x5C, 0x59, 0x86, 0xE9, 0x66, 0x52, 0x58, 0xBE, 0xE9, 0x76,
    0xAC, 0x59, 0xE4, 0xE5, 0x5B, 0x05, 0x08, 0xF9, 0xC7, 0xDA, 0xAD, 0xFC, 0xFB, 0x52, 0x2B, 0x74,
    0xCD, 0x1E, 0x5B, 0x20, 0x42, 0xF9, 0xDD, 0x53, 0x3D, 0xF8, 0x29, 0x64, 0x09, 0x3B, 0x80, 0xCB,
    0x2A, 0x6C, 0xDF, 0xB5, 0x3B, 0xF0, 0xC4, 0xBD, 0x2E, 0x5F, 0xAA, 0x0F, 0x3E, 0x4B, 0x66, 0x42,
    0x90, 0x13, 0x0E, 0xFF, 0x10, 0x93, 0xF8, 0x71, 0x78, 0x59, 0xF8, 0x0B, 0xCD, 0xFF, 0x95, 0x28,
    0x46, 0x0F, 0xA9, 0xFC, 0x7C, 0xDE, 0xFB, 0x9A, 0x30, 0x2E, 0x56, 0xC0, 0x8F, 0x85, 0xF3, 0x83,
    0x81, 0xC0, 0x65, 0xC4, 0x25, 0x46, 0xFC, 0x1E, 0x52, 0x80, 0x21, 0xF0, 0x00, 0x1E, 0x00, 0xEC,
    0x2B, 0x3B, 0x9B, 0x33, 0xEB, 0x2C, 0x6B, 0x24, 0xA3, 0xED, 0x4C, 0xBB, 0xD7, 0x73, 0x25, 0xF2,
    0xE2, 0x4F, 0x38, 0x59, 0xE5, 0xE6, 0x09, 0x0B, 0x21, 0x2E, 0x46, 0xC3, 0xA6, 0x00, 0x00, 0x00,
    0x81, 0x33, 0x07, 0xAE, 0x0F, 0xD5, 0x64, 0xD8, 0xC4, 0x97, 0x24, 0xD3, 0xFE, 0xB3, 0x70, 0x22,
    0x09, 0x03, 0xEF, 0x88, 0x45, 0xA7, 0xF0, 0xC9, 0x4F, 0xDE, 0x43, 0xD4, 0x91, 0x72, 0x67, 0xAE,
    0x4E, 0xA1, 0x00, 0x99, 0xD3, 0x2F, 0xE9, 0xD5, 0x3A, 0xDA, 0x91, 0xCA, 0x61, 0xC8, 0x02, 0x05,
    0x44, 0x8D, 0xFE, 0xF1, 0x62, 0x50, 0xB3, 0xAD, 0x7D, 0x6F, 0xF9, 0x65, 0xD4, 0xFC, 0x75, 0xF1,
    0xA9, 0xB7, 0x66, 0x87, 0x0A, 0xA4, 0xAE, 0x0A, 0x82, 0xDF, 0x63, 0x30, 0x3F, 0xFD, 0xE1, 0x67,
    0xCC, 0x59, 0x0E, 0xDA, 0xA0, 0xD3, 0x90, 0x6A, 0x7A, 0x4C, 0x7A, 0x86, 0x17, 0x85, 0x33, 0xC5,
    0x28, 0xC7, 0x14, 0x29, 0x49, 0xBA, 0x80, 0xD5, 0x80, 0x80, 0x6E, 0x95, 0x09, 0x62, 0xF3, 0xE1,
    0x9E, 0x19, 0x26, 0x59, 0x7C, 0xC6, 0x7F, 0xFE, 0xA0, 0x17, 0x06, 0x85, 0x2E, 0x01, 0x09, 0x7B,
    0x00, 0x07, 0x0B, 0x01, 0x00, 0x01, 0x23, 0x03, 0x01, 0x01, 0x05, 0x5D, 0x00, 0x10, 0x00, 0x00,
    0x0C, 0x80, 0xAE, 0x0A, 0x01, 0xA0, 0xED, 0x69, 0xF7, 0x00, 0x00,
};

// Made with 7zz from first.txt, second.txt and third.txt (contents "FIRST-FILE-CONTENT-1111",
// "SECOND-FILE-CONTENT-2222", "THIRD-FILE-CONTENT-3333"), stored, one block per file and a
// plain header, so that a test can damage one file's bytes in place:
//   7zz a -t7z -m0=copy -ms=off -mhc=off -mtm=off -mtc=off -mta=off three.7z first.txt ...
const unsigned char kThreeBlockArchive[] = {
    0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C, 0x00, 0x04, 0x99, 0x51, 0xFD, 0xB7, 0x46, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x92, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C, 0x26, 0xFB, 0xDD,
    0x46, 0x49, 0x52, 0x53, 0x54, 0x2D, 0x46, 0x49, 0x4C, 0x45, 0x2D, 0x43, 0x4F, 0x4E, 0x54, 0x45,
    0x4E, 0x54, 0x2D, 0x31, 0x31, 0x31, 0x31, 0x53, 0x45, 0x43, 0x4F, 0x4E, 0x44, 0x2D, 0x46, 0x49,
    0x4C, 0x45, 0x2D, 0x43, 0x4F, 0x4E, 0x54, 0x45, 0x4E, 0x54, 0x2D, 0x32, 0x32, 0x32, 0x32, 0x54,
    0x48, 0x49, 0x52, 0x44, 0x2D, 0x46, 0x49, 0x4C, 0x45, 0x2D, 0x43, 0x4F, 0x4E, 0x54, 0x45, 0x4E,
    0x54, 0x2D, 0x33, 0x33, 0x33, 0x33, 0x01, 0x04, 0x06, 0x00, 0x03, 0x09, 0x17, 0x18, 0x17, 0x00,
    0x07, 0x0B, 0x03, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0x0C, 0x17, 0x18,
    0x17, 0x00, 0x08, 0x0A, 0x01, 0x8F, 0x0A, 0x17, 0xFD, 0x05, 0x07, 0x1E, 0xC8, 0x94, 0xBD, 0x43,
    0x10, 0x00, 0x00, 0x05, 0x03, 0x19, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x11, 0x3F, 0x00, 0x66, 0x00, 0x69, 0x00, 0x72, 0x00, 0x73, 0x00, 0x74, 0x00,
    0x2E, 0x00, 0x74, 0x00, 0x78, 0x00, 0x74, 0x00, 0x00, 0x00, 0x73, 0x00, 0x65, 0x00, 0x63, 0x00,
    0x6F, 0x00, 0x6E, 0x00, 0x64, 0x00, 0x2E, 0x00, 0x74, 0x00, 0x78, 0x00, 0x74, 0x00, 0x00, 0x00,
    0x74, 0x00, 0x68, 0x00, 0x69, 0x00, 0x72, 0x00, 0x64, 0x00, 0x2E, 0x00, 0x74, 0x00, 0x78, 0x00,
    0x74, 0x00, 0x00, 0x00, 0x19, 0x00, 0x15, 0x0E, 0x01, 0x00, 0x20, 0x80, 0xA4, 0x81, 0x20, 0x80,
    0xA4, 0x81, 0x20, 0x80, 0xA4, 0x81, 0x00, 0x00,
};

// The six documents and 64 pictures, each picture with its twin at 2x ("name@2x.png").
constexpr unsigned kPackageFiles = 6 + 64 * 2;
// The five folders of the archive (res, res/common, res/mainWnd, res/MessageBoxWnd and
// res/mainWnd/installBtnAnimate); with the 134 files they make up the archive's item indexes.
constexpr unsigned kPackageFolders = 5;

// Set up by main() before the tests run, the way the first window does it.
std::wstring g_installerPath;  // the built RavellInstaller.exe
// A trailing backslash, so that relative file names can be appended directly.
std::wstring g_skinData;       // skin/data of the source tree, with a trailing backslash
// Loaded as a data file and an image resource, so none of its code runs; it is only used for
// resource lookups.
HMODULE g_installer = nullptr;  // loaded as a resource file
// The result of the first LoadResourcePackage call in main, checked by the first test.
bool g_firstLoad = false;
// Decode counters taken right after that first load, before any test can open further packages and
// raise them.
unsigned g_decodesAtFirstWindow = 0;
unsigned g_blockDecodesAtFirstWindow = 0;

// GetFullPathNameW returns the length without the terminator when the path fits, the needed size
// when it does not, and 0 on error; in the last two cases the input comes back unchanged.
std::wstring FullPath(const std::wstring& path) {
    wchar_t full[4096] = {};
    const DWORD n = GetFullPathNameW(path.c_str(), 4096, full, nullptr);
    return n && n < 4096 ? std::wstring(full, n) : path;
}

std::wstring Widen(const char* text) {
    // With -1 as the source length, the count includes the terminating zero, so n <= 1 means an
    // empty string or a failure; the resize below drops that zero.
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], n);
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

// skin/data next to this source file (two folders up, then skin/data).
std::wstring SkinDataFolder() {
    // __FILE__ may carry either separator, so all become backslashes. Three cuts remove the file
    // name, then skin, then tests, which leaves the repository root; the result is empty if there
    // are too few separators.
    std::wstring path = Widen(__FILE__);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    for (int up = 0; up < 3; ++up) {
        const std::size_t slash = path.find_last_of(L'\\');
        if (slash == std::wstring::npos) return std::wstring();
        path.erase(slash);
    }
    // FullPath resolves a relative __FILE__ against the current directory.
    return FullPath(path + L"\\skin\\data") + L"\\";
}

// Sizes the buffer from GetFileSizeEx and reads the whole file in one call. An empty file succeeds
// with an empty buffer; a failed size query leaves the buffer empty and returns false.
bool ReadWholeFile(const std::wstring& path, Bytes* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) != 0;
    bytes->assign(ok ? static_cast<std::size_t>(size.QuadPart) : 0, 0);
    DWORD got = 0;
    // The read is skipped for an empty buffer, so data() is never passed for a zero-length buffer.
    if (ok && !bytes->empty())
        ok = ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &got, nullptr) &&
             got == bytes->size();
    CloseHandle(file);
    return ok;
}

// CREATE_ALWAYS truncates an existing file. Empty bytes create an empty file and succeed without
// calling WriteFile.
bool WriteWholeFile(const std::wstring& path, const Bytes& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        bytes.empty() ||
        (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    CloseHandle(file);
    return ok;
}

// strlen stops at the terminator, so Text("<Window/>") holds 9 bytes with no trailing zero.
Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text)); }

// Every file below a folder: relative name with "/" separators -> content.
void CollectFiles(const std::wstring& folder, const std::wstring& relative,
                  std::map<std::wstring, Bytes>* files, unsigned* folders) {
    // Recurses into sub-folders, counting every folder at every depth. Keys use "/" to match the
    // package entry names.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + relative + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        // Skips the entries for the folder itself and its parent, which would otherwise recurse
        // forever.
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ++*folders;
            CollectFiles(folder, relative + name + L"\\", files, folders);
        } else {
            std::wstring key = relative + name;
            std::replace(key.begin(), key.end(), L'\\', L'/');
            // operator[] creates the key before the read, so every file found appears in the map.
            ReadWholeFile(folder + relative + name, &(*files)[key]);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Depth first: the files and sub-folders are removed before the folder itself. Failures are
// ignored, and a missing folder only makes RemoveDirectoryW fail.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// The raw archive as the installer's resources carry it.
Bytes ResourceArchive() {
    // Looks up resource 147 of type ZIPRES in the installer and copies its bytes, so that tests
    // can alter the copy while the module's own memory stays untouched.
    HRSRC info = FindResourceW(g_installer, MAKEINTRESOURCEW(147), L"ZIPRES");
    if (!info) return Bytes();
    HGLOBAL resource = LoadResource(g_installer, info);
    const DWORD size = SizeofResource(g_installer, info);
    const void* locked = resource ? LockResource(resource) : nullptr;
    const auto* data = static_cast<const unsigned char*>(locked);
    return data ? Bytes(data, data + size) : Bytes();
}

// Find gives the archive index and size; the bytes are then read into a buffer of that size. A
// missing entry and a failed read both come back as empty bytes.
Bytes EntryBytes(const CSkinPackage* package, const wchar_t* name) {
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    if (FindPackageEntry(package, name, &index, &size) != kPackageOk) return Bytes();
    Bytes bytes(static_cast<std::size_t>(size));
    if (ReadPackageEntry(package, index, bytes.data()) != kPackageOk) return Bytes();
    return bytes;
}

// Maps the index found by name back to its entry by scanning, because the index is the archive's
// item index, not a position in Entries().
const SkinPackageEntry* EntryFound(const CSkinPackage* package, const wchar_t* name) {
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    if (FindPackageEntry(package, name, &index, &size) != kPackageOk) return nullptr;
    for (const SkinPackageEntry& entry : package->Entries()) {
        if (entry.index == index) return &entry;
    }
    return nullptr;
}

// The package held by the process-wide resources object, registered in main.
const CSkinPackage* Installed() { return Skin::SkinResources().GetPackage(); }

// A temporary folder that is the current directory while the test runs.
class InTempFolder : public testing::Test {
protected:
    // The folder name carries the process id and a counter, so parallel runs and successive tests
    // never share a folder; leftovers are removed first. It becomes the current directory because
    // the plain-file fallbacks for images read relative to it.
    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"skinpkg-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(++counter_);
        RemoveTree(folder_);
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        previous_ = current;
        ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
    }
    // The old directory is restored before removal, because Windows cannot remove a folder that is
    // the process's current directory.
    void TearDown() override {
        SetCurrentDirectoryW(previous_.c_str());
        RemoveTree(folder_);
    }
    // A file below the folder (sub-folders are created), by a "\" separated relative name.
    void Put(const std::wstring& relative, const Bytes& bytes) {
        // Creates each parent in order: for "a\b\c.png" it creates "a", then "a\b". Folders that
        // already exist make CreateDirectoryW fail harmlessly.
        for (std::size_t slash = relative.find(L'\\'); slash != std::wstring::npos;
             slash = relative.find(L'\\', slash + 1))
            CreateDirectoryW((folder_ + L"\\" + relative.substr(0, slash)).c_str(), nullptr);
        // ASSERT here only returns from Put; the test goes on, and its later checks then fail.
        ASSERT_TRUE(WriteWholeFile(folder_ + L"\\" + relative, bytes));
    }

    std::wstring folder_;
    std::wstring previous_;
    // Shared by every fixture in the process, so each SetUp gets a new number.
    static inline int counter_ = 0;
};

// --- The package registered from the installer's resources -------------------------------

TEST(EmbeddedPackage, IsRegisteredOnceAsMembuffer) {
    // main's first load must have succeeded for the state checks below to mean anything.
    ASSERT_TRUE(g_firstLoad);
    const CSkinResources& resources = Skin::SkinResources();
    // A package given from memory is registered under this name.
    EXPECT_EQ(resources.GetPackageName(), L"membuffer");
    EXPECT_TRUE(resources.IsPackageCached());
    ASSERT_NE(resources.GetPackage(), nullptr);
    // One archive decode for the whole start, and the solid block decoded once for 134 files.
    EXPECT_EQ(g_decodesAtFirstWindow, 1u);
    EXPECT_EQ(g_blockDecodesAtFirstWindow, 1u);
}

// Checks that folders get no entries and that entries keep the archive's order.
TEST(EmbeddedPackage, HoldsTheFilesWithoutFolders) {
    ASSERT_NE(Installed(), nullptr);
    const auto& entries = Installed()->Entries();
    EXPECT_EQ(entries.size(), kPackageFiles);
    std::uint32_t previous = 0;
    std::uint32_t highest = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SkinPackageEntry& entry = entries[i];
        // nameLength counts the terminating zero: "mainWnd.xml" has 11 characters, so 12.
        EXPECT_EQ(entry.nameLength, entry.name.size() + 1) << entry.name;
        // Stored names use "/" only.
        EXPECT_EQ(entry.name.find(L'\\'), std::wstring::npos) << entry.name;
        if (i) {
            // Strictly rising indexes: the entries keep the archive's item order.
            EXPECT_GT(entry.index, previous) << "archive order";
        }
        previous = entry.index;
        highest = std::max(highest, entry.index);
        EXPECT_NE(entry.name, L"res");
        EXPECT_NE(entry.name, L"res/mainWnd");
    }
    // Indexes count the folders too: 139 items in the archive, 5 of them left out.
    EXPECT_LE(highest, kPackageFiles + kPackageFolders - 1);
    for (const wchar_t* folder : {L"res", L"res/common", L"res/mainWnd", L"res/MessageBoxWnd",
                                  L"res/mainWnd/installBtnAnimate", L"res\\mainWnd"}) {
        // Folders cannot be found with either separator; null output pointers are accepted.
        EXPECT_EQ(FindPackageEntry(Installed(), folder, nullptr, nullptr), kPackageNotFound)
            << folder;
    }
}

// Compares the package byte for byte with skin/data on disk.
TEST(EmbeddedPackage, EntriesEqualTheSkinFolder) {
    ASSERT_NE(Installed(), nullptr);
    std::map<std::wstring, Bytes> files;
    unsigned folders = 0;
    // The folder count comes out of the same walk and must equal the archive's five folders.
    CollectFiles(g_skinData, L"", &files, &folders);
    ASSERT_EQ(files.size(), kPackageFiles) << "skin data folder: " << g_skinData;
    EXPECT_EQ(folders, kPackageFolders);
    std::uint64_t total = 0;
    for (const auto& file : files) {
        const SkinPackageEntry* entry = EntryFound(Installed(), file.first.c_str());
        ASSERT_NE(entry, nullptr) << file.first;
        EXPECT_EQ(entry->name, file.first);  // stored with its case
        EXPECT_EQ(entry->size, file.second.size());
        EXPECT_EQ(EntryBytes(Installed(), file.first.c_str()), file.second);
        total += entry->size;
    }
    std::uint64_t packaged = 0;
    for (const SkinPackageEntry& entry : Installed()->Entries()) packaged += entry.size;
    // With equal file counts and every file matched, equal total sizes leave no entry unaccounted
    // for.
    EXPECT_EQ(packaged, total);
}

// One lookup case: the name asked for, and the stored name it must resolve to.
struct LookupCase {
    const wchar_t* asked;
    const wchar_t* stored;  // null: not found
};

// googletest finds this printer by argument-dependent lookup and uses it to name each parameter in
// its output.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.asked) << " -> "
        << (c.stored ? testing::PrintToString(c.stored) : std::string("not found"));
}

class EmbeddedLookup : public testing::TestWithParam<LookupCase> {};

// Found names must resolve to the expected stored spelling; names that are not found must leave
// both output values untouched.
TEST_P(EmbeddedLookup, FollowsTheLookupRule) {
    const LookupCase& c = GetParam();
    ASSERT_NE(Installed(), nullptr);
    const SkinPackageEntry* entry = EntryFound(Installed(), c.asked);
    if (!c.stored) {
        // Sentinel values: FindPackageEntry must leave them as they are when the name is not
        // found.
        std::uint32_t index = 12345;
        std::uint64_t size = 678;
        EXPECT_EQ(FindPackageEntry(Installed(), c.asked, &index, &size), kPackageNotFound);
        EXPECT_EQ(index, 12345u);
        EXPECT_EQ(size, 678u);
        return;
    }
    ASSERT_NE(entry, nullptr) << c.asked;
    EXPECT_EQ(entry->name, c.stored);
}

// The lookup ignores case and accepts either separator for each part. It rejects doubled or
// leading separators, "./", surrounding spaces, cut names, other scales, folders and the unshipped
// images.
INSTANTIATE_TEST_SUITE_P(
    Table, EmbeddedLookup,
    testing::Values(
        LookupCase{L"MainWnd.xml", L"mainWnd.xml"},
        LookupCase{L"mainWnd.xml", L"mainWnd.xml"},
        LookupCase{L"ExitTipWnd.xml", L"exitTipWnd.xml"},
        LookupCase{L"MessageBox2Wnd.xml", L"MessageBox2Wnd.xml"},
        LookupCase{L"MESSAGEBOX1WND.XML", L"MessageBox1Wnd.xml"},
        LookupCase{L"res\\mainWnd\\bg1.png", L"res/mainWnd/bg1.png"},
        LookupCase{L"res/mainWnd/chDirBtn1.png", L"res/mainWnd/chDirBtn1.png"},
        LookupCase{L"res\\mainWnd/installBtnAnimate\\025.png",
                   L"res/mainWnd/installBtnAnimate/025.png"},
        LookupCase{L"RES\\COMMON\\CLOSEBTNM_2.PNG", L"res/common/closebtnM_2.png"},
        LookupCase{L"res\\mainWnd\\bg1@2x.png", L"res/mainWnd/bg1@2x.png"},
        LookupCase{L"res\\mainWnd\\installBtnAnimate\\025@2X.PNG",
                   L"res/mainWnd/installBtnAnimate/025@2x.png"},
        LookupCase{L"res\\common\\closebtnM_1@2x.png", L"res/common/closebtnM_1@2x.png"},
        LookupCase{L"res\\mainWnd\\bg1@3x.png", nullptr},
        LookupCase{L"res\\\\mainWnd\\bg1.png", nullptr},
        LookupCase{L"res//mainWnd/bg1.png", nullptr},
        LookupCase{L"/mainWnd.xml", nullptr},
        LookupCase{L"\\mainWnd.xml", nullptr},
        LookupCase{L"./mainWnd.xml", nullptr},
        LookupCase{L".\\mainWnd.xml", nullptr},
        LookupCase{L"mainWnd.xm", nullptr},
        LookupCase{L"mainWnd.xml ", nullptr},
        LookupCase{L" mainWnd.xml", nullptr},
        LookupCase{L"res/mainWnd/bg1.pn", nullptr},
        LookupCase{L"", nullptr},
        LookupCase{L"res/mainWnd", nullptr},
        LookupCase{L"res/mainWnd/", nullptr},
        LookupCase{L"res\\common\\closebtn4.png", nullptr},
        LookupCase{L"res\\common\\minbtn4.png", nullptr},
        LookupCase{L"res\\common\\closebtnM_4.png", nullptr},
        LookupCase{L"res\\mainWnd\\installPrg3.png", nullptr},
        LookupCase{L"language.json", nullptr}));

TEST(EmbeddedPackage, IgnorableCharactersDoNotStretchAName) {
    // The locale-aware comparison may skip characters such as the soft hyphen; the length rule
    // still keeps such a name from matching.
    // (Wine's lstrcmpiW finds "mainWnd.xml" and this name equal.)
    const wchar_t* asked = L"mainWnd.x\u00ADml";
    // The soft hyphen makes the name one character longer than any stored name, so the length
    // check rejects it.
    EXPECT_EQ(FindPackageEntry(Installed(), asked, nullptr, nullptr), kPackageNotFound);
}

// A null package or a null name gives not found rather than a crash.
TEST(EmbeddedPackage, MissingPackageOrPathIsNotFound) {
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    EXPECT_EQ(FindPackageEntry(nullptr, L"mainWnd.xml", &index, &size), kPackageNotFound);
    EXPECT_EQ(FindPackageEntry(Installed(), nullptr, &index, &size), kPackageNotFound);
    unsigned char byte = 0;
    EXPECT_EQ(ReadPackageEntry(nullptr, 0, &byte), kPackageNotFound);
}

TEST(EmbeddedPackage, ReadsByArchiveIndex) {
    ASSERT_NE(Installed(), nullptr);
    // One flag for each of the 139 item indexes (134 files and 5 folders).
    std::vector<bool> isFile(kPackageFiles + kPackageFolders, false);
    for (const SkinPackageEntry& entry : Installed()->Entries()) {
        Bytes bytes(static_cast<std::size_t>(entry.size));
        ASSERT_EQ(ReadPackageEntry(Installed(), entry.index, bytes.data()), kPackageOk);
        // Reading by index must give the same bytes the entry already holds.
        EXPECT_EQ(0, std::memcmp(bytes.data(), entry.bytes.get(), bytes.size()));
        // Guards against an index beyond the expected range before it is marked.
        if (entry.index < isFile.size()) isFile[entry.index] = true;
    }
    // The indexes of the folders are no entries.
    unsigned folders = 0;
    unsigned char byte = 0;
    // The indexes that no entry uses must be exactly the five folders.
    for (std::uint32_t i = 0; i < isFile.size(); ++i) {
        if (isFile[i]) continue;
        ++folders;
        EXPECT_EQ(ReadPackageEntry(Installed(), i, &byte), kPackageNotFound) << i;
    }
    EXPECT_EQ(folders, kPackageFolders);
    // Past the last index (a fixed number here was the index of a file once the package grew,
    // and reading that file into one byte overran it).
    EXPECT_EQ(ReadPackageEntry(Installed(), kPackageFiles + kPackageFolders, &byte),
              kPackageNotFound);
    // The largest 32-bit index is also not found.
    EXPECT_EQ(ReadPackageEntry(Installed(), 0xFFFFFFFFu, &byte), kPackageNotFound);
}

TEST(EmbeddedPackage, LaterWindowsDoNotDecodeAgain) {
    const CSkinPackage* first = Installed();
    ASSERT_NE(first, nullptr);
    // Counters taken before the repeated registrations, to show that they decode nothing.
    const unsigned decodes = Skin::SkinPackageDecodeCount();
    const unsigned blocks = Skin::SkinPackageBlockDecodeCount();
    // A second window copies the resource again and registers it.
    EXPECT_TRUE(Skin::LoadResourcePackage(g_installer));
    // Any other package handed over later is ignored as well.
    const Bytes junk = Text("not an archive");
    // Once a package is cached, later packages are ignored, whether junk or a valid archive.
    Skin::SetResourcePackage(junk.data(), junk.size());
    Skin::SetResourcePackage(kEdgeArchive, sizeof kEdgeArchive);
    EXPECT_EQ(Skin::SkinPackageDecodeCount(), decodes);
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks);
    // The same object, not a reload.
    EXPECT_EQ(Installed(), first);
    EXPECT_EQ(Installed()->Entries().size(), kPackageFiles);
    EXPECT_EQ(Skin::SkinResources().GetPackageName(), L"membuffer");
}

// Opening directly, without the resources object, decodes the archive once and one block.
TEST(EmbeddedPackage, DecodesTheSolidBlockOncePerOpen) {
    const Bytes archive = ResourceArchive();
    ASSERT_FALSE(archive.empty());
    // The copied resource must begin with the archive's signature bytes.
    EXPECT_EQ(archive[0], 0x37);
    EXPECT_EQ(archive[1], 0x7A);
    const unsigned decodes = Skin::SkinPackageDecodeCount();
    const unsigned blocks = Skin::SkinPackageBlockDecodeCount();
    const auto package = OpenPackageFromMemory(archive.data(), archive.size());
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->Entries().size(), kPackageFiles);
    EXPECT_EQ(Skin::SkinPackageDecodeCount(), decodes + 1);
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 1);
}

// Opening decodes only the 1x block; the twins wait in a second block until one is read.
TEST(EmbeddedPackage, TheArtForTwoTimesWaitsInABlockOfItsOwn) {
    const Bytes archive = ResourceArchive();
    const unsigned blocks = Skin::SkinPackageBlockDecodeCount();
    const auto package = OpenPackageFromMemory(archive.data(), archive.size());
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 1);
    std::uint32_t firstBlock = Skin::kNoBlock, twinBlock = Skin::kNoBlock;
    unsigned twins = 0;
    for (const SkinPackageEntry& entry : package->Entries()) {
        // The same 7-character suffix test as IsTwin in the documents test.
        const bool twin = entry.name.size() > 7 &&
                          entry.name.compare(entry.name.size() - 7, 7, L"@2x.png") == 0;
        // The first entry of each kind records its block; every later entry of that kind must be
        // in the same one.
        std::uint32_t& block = twin ? twinBlock : firstBlock;
        if (block == Skin::kNoBlock) block = entry.block;
        EXPECT_EQ(entry.block, block) << std::string(entry.name.begin(), entry.name.end());
        // The 1x files have bytes right after opening; the twins have none until their block is
        // decoded.
        EXPECT_EQ(entry.bytes != nullptr, !twin);  // decoded at once, or left for later
        twins += twin ? 1 : 0;
    }
    EXPECT_EQ(twins, 64u);
    EXPECT_NE(firstBlock, twinBlock);
    // The first twin read decodes them all, once.
    EXPECT_FALSE(EntryBytes(package.get(), L"res\\mainWnd\\bg1@2x.png").empty());
    EXPECT_FALSE(EntryBytes(package.get(), L"res\\common\\closebtn1@2x.png").empty());
    // Two twin reads add only one block decode to the one made at open.
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 2);
    // After the twin block is decoded, every entry holds its bytes.
    for (const SkinPackageEntry& entry : package->Entries()) EXPECT_NE(entry.bytes, nullptr);
}

// --- Markup documents -----------------------------------------------------------------

TEST(MarkupFile, ComesFromThePackage) {
    Bytes expected;
    ASSERT_TRUE(ReadWholeFile(g_skinData + L"mainWnd.xml", &expected));
    // Asked with a different case, and still equal to the file in skin/data.
    const SkinMarkupFile main = Skin::ReadSkinMarkupFile(L"MainWnd.xml");
    ASSERT_TRUE(main.ok) << main.error;
    EXPECT_TRUE(main.error.empty());
    EXPECT_EQ(main.bytes, expected);
    for (const wchar_t* name : {L"ExitTipWnd.xml", L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml",
                                L"NetworkTipWnd.xml", L"InstalledPathTipWnd.xml"}) {
        EXPECT_TRUE(Skin::ReadSkinMarkupFile(name).ok) << name;
    }
}

// With a package loaded, a markup file missing from it is not read from the current directory.
TEST_F(InTempFolder, MarkupMissingFromThePackageHasNoFallback) {
    Put(L"NoSuchWnd.xml", Text("<Window/>"));
    const SkinMarkupFile missing = Skin::ReadSkinMarkupFile(L"NoSuchWnd.xml");
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.bytes.empty());
    EXPECT_EQ(missing.error, L"Could not find ziped file");
    // A null name and a folder name give the same error as a missing file.
    EXPECT_EQ(Skin::ReadSkinMarkupFile(nullptr).error, L"Could not find ziped file");
    EXPECT_EQ(Skin::ReadSkinMarkupFile(L"res/mainWnd").error, L"Could not find ziped file");
}

// A local resources object over the small test archive, apart from the process-wide one.
TEST(MarkupFile, EntryLimits) {
    CSkinResources resources;
    // Without this switch the package is not opened (see the ResourceState tests).
    resources.SetSevenZipPackages(true);
    resources.SetResourcePackage(kEdgeArchive, sizeof kEdgeArchive);
    ASSERT_NE(resources.GetPackage(), nullptr);
    ASSERT_EQ(resources.GetPackage()->Entries().size(), 4u);
    EXPECT_EQ(resources.ReadMarkupFile(L"empty.xml").error, L"File is empty");
    // The limit is 4194304 bytes (4 × 1024 × 1024): big.xml, one byte longer, is refused, and
    // limit.xml, at exactly the limit, is read.
    EXPECT_EQ(resources.ReadMarkupFile(L"big.xml").error, L"File too large");
    const SkinMarkupFile limit = resources.ReadMarkupFile(L"limit.xml");
    ASSERT_TRUE(limit.ok);
    EXPECT_EQ(limit.bytes.size(), 4194304u);
    EXPECT_EQ(limit.bytes.front(), 'b');
    EXPECT_EQ(limit.bytes.back(), 'b');
    // Found with a different case.
    EXPECT_EQ(resources.ReadMarkupFile(L"OK.XML").bytes, Text("<Window size=\"10,10\"/>"));
}

// Without a package, markup is read from the resource path only.
TEST_F(InTempFolder, MarkupWithoutPackageIsReadFromTheResourcePath) {
    Put(L"skin\\a.xml", Text("<Window/>"));
    Put(L"skin\\empty.xml", Bytes());
    Put(L"skin\\big.xml", Bytes(4194305, 'x'));
    Put(L"skin\\limit.xml", Bytes(4194304, 'y'));
    Put(L"cwd.xml", Text("<Window/>"));
    CSkinResources resources;
    resources.SetSevenZipPackages(true);
    resources.SetResourcePath(folder_ + L"\\skin");
    // SetResourcePath adds the trailing backslash.
    EXPECT_EQ(resources.GetResourcePath(), folder_ + L"\\skin\\");
    // No package is registered here.
    EXPECT_EQ(resources.GetPackageName(), L"");

    EXPECT_EQ(resources.ReadMarkupFile(L"a.xml").bytes, Text("<Window/>"));
    EXPECT_EQ(resources.ReadMarkupFile(L"missing.xml").error, L"Error opening file");
    // cwd.xml exists in the current directory but not under skin, so markup is not read from the
    // current directory.
    EXPECT_EQ(resources.ReadMarkupFile(L"cwd.xml").error, L"Error opening file");
    EXPECT_EQ(resources.ReadMarkupFile(L"empty.xml").error, L"File is empty");
    EXPECT_EQ(resources.ReadMarkupFile(L"big.xml").error, L"File too large");
    EXPECT_EQ(resources.ReadMarkupFile(L"limit.xml").bytes.size(), 4194304u);
    // A folder cannot be opened as a file.
    Put(L"skin\\folder\\x.xml", Text("x"));
    // A folder name gives the open error.
    EXPECT_EQ(resources.ReadMarkupFile(L"folder").error, L"Error opening file");
}

TEST(MarkupFile, ErrorTextsAreShort) {
    for (const wchar_t* text : {L"Error opening zip file", L"Could not find ziped file",
                                L"File is empty", L"File too large", L"Could not unzip file",
                                L"Error opening file", L"Could not read file"}) {
        // Every error text must fit in kMaxSkinFileErrorLength characters.
        EXPECT_LE(std::wstring(text).size(), Skin::kMaxSkinFileErrorLength);
    }
}

// --- Images -----------------------------------------------------------------------------

TEST_F(InTempFolder, ImageMissingFromThePackageIsReadAsAPlainFile) {
    Bytes image;
    // Not in the package and not yet on disk, so the read fails.
    EXPECT_FALSE(Skin::ReadSkinImageFile(L"res\\common\\closebtn4.png", &image));
    Put(L"res\\common\\closebtn4.png", Text("plain closebtn4"));
    ASSERT_TRUE(Skin::ReadSkinImageFile(L"res\\common\\closebtn4.png", &image));
    EXPECT_EQ(image, Text("plain closebtn4"));
    // An empty file counts as missing.
    Put(L"res\\common\\minbtn4.png", Bytes());
    // A failed read leaves the output untouched.
    image = Text("unchanged");
    EXPECT_FALSE(Skin::ReadSkinImageFile(L"res\\common\\minbtn4.png", &image));
    EXPECT_EQ(image, Text("unchanged"));
}

// A packaged image comes before a plain file of the same name, with either case or separator.
TEST_F(InTempFolder, PackagedImageWinsOverAPlainFile) {
    Put(L"res\\mainWnd\\bg1.png", Text("plain bg1"));
    Bytes expected;
    ASSERT_TRUE(ReadWholeFile(g_skinData + L"res\\mainWnd\\bg1.png", &expected));
    Bytes image;
    ASSERT_TRUE(Skin::ReadSkinImageFile(L"res\\mainWnd\\bg1.png", &image));
    EXPECT_EQ(image, expected);
    ASSERT_TRUE(Skin::ReadSkinImageFile(L"RES/MAINWND/BG1.PNG", &image));
    EXPECT_EQ(image, expected);
}

TEST_F(InTempFolder, ImageHasNoSizeLimit) {
    Put(L"huge.png", Bytes(4194304 + 100, 'z'));
    Bytes image;
    // 4194404 bytes, above the markup limit, still read as an image.
    ASSERT_TRUE(Skin::ReadSkinImageFile(L"huge.png", &image));
    EXPECT_EQ(image.size(), 4194404u);
}

// An empty package entry counts as missing and falls through to a plain file; big.xml, too large
// for markup, reads as an image.
TEST_F(InTempFolder, EmptyImageEntryFallsBackToAPlainFile) {
    CSkinResources resources;
    resources.SetSevenZipPackages(true);
    resources.SetResourcePackage(kEdgeArchive, sizeof kEdgeArchive);
    Bytes image;
    // No plain file exists yet, so the empty entry gives a failure.
    EXPECT_FALSE(resources.ReadImageFile(L"empty.xml", &image));
    Put(L"empty.xml", Text("plain"));
    ASSERT_TRUE(resources.ReadImageFile(L"empty.xml", &image));
    EXPECT_EQ(image, Text("plain"));
    ASSERT_TRUE(resources.ReadImageFile(L"big.xml", &image));
    EXPECT_EQ(image.size(), 4194305u);
}

// Without a package, the resource path comes first, then the name relative to the current
// directory; an empty file in the resource path falls through to the current-directory copy.
TEST_F(InTempFolder, ImageWithoutPackageComesFromTheResourcePathThenTheName) {
    Put(L"skin\\res\\a.png", Text("from the resource path"));
    Put(L"res\\a.png", Text("from the current directory"));
    Put(L"res\\b.png", Text("only here"));
    Put(L"skin\\res\\c.png", Bytes());
    Put(L"res\\c.png", Text("c fallback"));
    CSkinResources resources;
    resources.SetResourcePath(folder_ + L"\\skin\\");
    Bytes image;
    ASSERT_TRUE(resources.ReadImageFile(L"res\\a.png", &image));
    EXPECT_EQ(image, Text("from the resource path"));
    ASSERT_TRUE(resources.ReadImageFile(L"res\\b.png", &image));
    EXPECT_EQ(image, Text("only here"));
    ASSERT_TRUE(resources.ReadImageFile(L"res\\c.png", &image));
    EXPECT_EQ(image, Text("c fallback"));
    // Found nowhere, or a null name, gives false.
    EXPECT_FALSE(resources.ReadImageFile(L"res\\d.png", &image));
    EXPECT_FALSE(resources.ReadImageFile(nullptr, &image));
}

// --- Broken packages ------------------------------------------------------------------

TEST_F(InTempFolder, CorruptArchiveLeavesNoPackage) {
    Bytes archive = ResourceArchive();
    ASSERT_GT(archive.size(), 64u);
    archive[2] ^= 0xFF;  // the signature
    CSkinResources resources;
    resources.SetSevenZipPackages(true);
    resources.SetResourcePackage(archive.data(), archive.size());
    // The name and the cached flag are set even though opening failed, and the failure itself is
    // kept.
    EXPECT_EQ(resources.GetPackageName(), L"membuffer");
    EXPECT_TRUE(resources.IsPackageCached());
    EXPECT_EQ(resources.GetPackage(), nullptr);
    // Every markup name gets the archive error, whether it would be in the package or not.
    EXPECT_EQ(resources.ReadMarkupFile(L"MainWnd.xml").error, L"Error opening zip file");
    EXPECT_EQ(resources.ReadMarkupFile(L"missing.xml").error, L"Error opening zip file");
    // Images fall back to plain files.
    Bytes image;
    EXPECT_FALSE(resources.ReadImageFile(L"res\\mainWnd\\bg1.png", &image));
    Put(L"res\\mainWnd\\bg1.png", Text("plain"));
    ASSERT_TRUE(resources.ReadImageFile(L"res\\mainWnd\\bg1.png", &image));
    EXPECT_EQ(image, Text("plain"));
    // Art for another scale never comes from the current directory.
    Put(L"res\\mainWnd\\bg1@2x.png", Text("plain"));
    image.clear();
    // With false as the third argument, the plain file just written is not used and the output
    // stays empty.
    EXPECT_FALSE(resources.ReadImageFile(L"res\\mainWnd\\bg1@2x.png", &image, false));
    EXPECT_TRUE(image.empty());
    // A later, good package does not replace it.
    const Bytes good = ResourceArchive();
    resources.SetResourcePackage(good.data(), good.size());
    // The failed open stays cached, so a valid archive given later is ignored.
    EXPECT_EQ(resources.GetPackage(), nullptr);
}

TEST(BrokenArchive, NothingToOpen) {
    // A null pointer with a non-zero size, and junk bytes at any size, all give no package.
    EXPECT_EQ(OpenPackageFromMemory(nullptr, 0), nullptr);
    EXPECT_EQ(OpenPackageFromMemory(nullptr, 10), nullptr);
    const Bytes junk = Text("7z but not really an archive at all");
    EXPECT_EQ(OpenPackageFromMemory(junk.data(), junk.size()), nullptr);
    EXPECT_EQ(OpenPackageFromMemory(junk.data(), 0), nullptr);
}

TEST(BrokenArchive, TruncatedArchiveCannotBeOpened) {
    // A 7z archive keeps its file list at its end: any cut loses it, so nothing is decoded.
    const Bytes archive = ResourceArchive();
    ASSERT_FALSE(archive.empty());
    const unsigned decodes = Skin::SkinPackageDecodeCount();
    // Keeps all but one byte, then half, then 32 bytes; the unchanged decode counter shows each
    // cut is rejected before any decoding.
    for (std::size_t keep : {archive.size() - 1, archive.size() / 2, std::size_t(32)}) {
        EXPECT_EQ(OpenPackageFromMemory(archive.data(), keep), nullptr) << keep;
    }
    EXPECT_EQ(Skin::SkinPackageDecodeCount(), decodes);
}

// The archive with one file in each of three solid blocks, one file's stored bytes damaged
// (its check sum no longer matches).
Bytes DamagedThreeBlockArchive(const char* content) {
    // The file contents are stored uncompressed, so the text appears verbatim. Flipping 0x20 in
    // its first byte changes the case of that letter, for example 'S' to 's'.
    Bytes archive(kThreeBlockArchive, kThreeBlockArchive + sizeof kThreeBlockArchive);
    const Bytes marker = Text(content);
    const auto at = std::search(archive.begin(), archive.end(), marker.begin(), marker.end());
    // If the text is not found, the check fails and the archive is returned undamaged.
    EXPECT_NE(at, archive.end());
    if (at != archive.end()) *at ^= 0x20;
    return archive;
}

// Open decodes the first block; each later block is decoded on its first read and only then: three
// blocks, three decodes.
TEST(BrokenArchive, LaterBlocksAreDecodedWhenFirstRead) {
    const unsigned blocks = Skin::SkinPackageBlockDecodeCount();
    const auto intact = OpenPackageFromMemory(kThreeBlockArchive, sizeof kThreeBlockArchive);
    ASSERT_NE(intact, nullptr);
    ASSERT_EQ(intact->Entries().size(), 3u);
    EXPECT_EQ(intact->Entries()[0].name, L"first.txt");
    EXPECT_EQ(intact->Entries()[1].name, L"second.txt");
    EXPECT_EQ(intact->Entries()[2].name, L"third.txt");
    // Opening decodes only the first block, which holds first.txt.
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 1);  // the first block only
    EXPECT_EQ(EntryBytes(intact.get(), L"third.txt"), Text("THIRD-FILE-CONTENT-3333"));
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 2);
    EXPECT_EQ(EntryBytes(intact.get(), L"third.txt"), Text("THIRD-FILE-CONTENT-3333"));
    EXPECT_EQ(EntryBytes(intact.get(), L"first.txt"), Text("FIRST-FILE-CONTENT-1111"));
    EXPECT_EQ(EntryBytes(intact.get(), L"second.txt"), Text("SECOND-FILE-CONTENT-2222"));
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 3);  // each block once
}

// A damaged second block fails only second.txt; the other two files still read.
TEST(BrokenArchive, ADamagedLaterBlockCostsOnlyItsOwnFiles) {
    const Bytes archive = DamagedThreeBlockArchive("SECOND-FILE-CONTENT-2222");
    const unsigned blocks = Skin::SkinPackageBlockDecodeCount();
    const auto damaged = OpenPackageFromMemory(archive.data(), archive.size());
    ASSERT_NE(damaged, nullptr);
    ASSERT_EQ(damaged->Entries().size(), 3u);
    EXPECT_EQ(EntryBytes(damaged.get(), L"first.txt"), Text("FIRST-FILE-CONTENT-1111"));
    // Found by name, but it cannot be read; tried once, not again at the next read.
    std::uint32_t index = 0;
    std::uint64_t size = 0;
    ASSERT_EQ(FindPackageEntry(damaged.get(), L"second.txt", &index, &size), kPackageOk);
    Bytes buffer(static_cast<std::size_t>(size));
    EXPECT_EQ(ReadPackageEntry(damaged.get(), index, buffer.data()), kPackageNotFound);
    EXPECT_EQ(ReadPackageEntry(damaged.get(), index, buffer.data()), kPackageNotFound);
    // One decode for the first block and one failed try for the second; the second read does not
    // try again.
    EXPECT_EQ(Skin::SkinPackageBlockDecodeCount(), blocks + 2);
    EXPECT_EQ(EntryBytes(damaged.get(), L"third.txt"), Text("THIRD-FILE-CONTENT-3333"));

    CSkinResources resources;
    resources.SetSevenZipPackages(true);
    resources.SetResourcePackage(archive.data(), archive.size());
    EXPECT_TRUE(resources.ReadMarkupFile(L"first.txt").ok);
    // Through the resources object, the failure appears as this error text.
    EXPECT_EQ(resources.ReadMarkupFile(L"second.txt").error, L"Could not unzip file");
    EXPECT_TRUE(resources.ReadMarkupFile(L"third.txt").ok);
    Bytes image;
    // With false as the third argument, the image read fails too.
    EXPECT_FALSE(resources.ReadImageFile(L"second.txt", &image, false));
}

// When the first block is damaged, the package opens with no entries at all, so even third.txt is
// lost.
TEST(BrokenArchive, ADamagedFileOfTheFirstBlockEndsTheTable) {
    const Bytes archive = DamagedThreeBlockArchive("FIRST-FILE-CONTENT-1111");
    const auto damaged = OpenPackageFromMemory(archive.data(), archive.size());
    ASSERT_NE(damaged, nullptr);
    EXPECT_TRUE(damaged->Entries().empty());
    EXPECT_EQ(FindPackageEntry(damaged.get(), L"third.txt", nullptr, nullptr), kPackageNotFound);
}

// --- Resource state -----------------------------------------------------------------

TEST(ResourceState, WithoutTheSevenZipSwitchNothingIsOpened) {
    const Bytes archive = ResourceArchive();
    CSkinResources resources;
    resources.SetResourcePackage(archive.data(), archive.size());
    EXPECT_EQ(resources.GetPackageName(), L"membuffer");
    EXPECT_EQ(resources.GetPackage(), nullptr);
    EXPECT_EQ(resources.ReadMarkupFile(L"MainWnd.xml").error, L"Error opening zip file");
}

// This test binary has no such resource, and the installer has no id 148; both loads fail and
// leave no name and no cached state.
TEST(ResourceState, ModuleWithoutThePackage) {
    CSkinResources resources;
    resources.SetSevenZipPackages(true);
    EXPECT_FALSE(resources.LoadResourcePackage(GetModuleHandleW(nullptr)));
    EXPECT_FALSE(resources.LoadResourcePackage(g_installer, 148));
    EXPECT_EQ(resources.GetPackageName(), L"");
    EXPECT_FALSE(resources.IsPackageCached());
    // Without a package, markup falls back to the file path and fails there.
    EXPECT_EQ(resources.ReadMarkupFile(L"MainWnd.xml").error, L"Error opening file");
}

TEST(ResourceState, ResourceModuleAndPaths) {
    CSkinResources resources;
    const HINSTANCE self = GetModuleHandleW(nullptr);
    // SetInstance also sets the resource module and the instance path, which is the executable's
    // folder with a trailing backslash.
    resources.SetInstance(self);
    EXPECT_EQ(resources.GetResourceModule(), self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder = path;
    folder.erase(folder.find_last_of(L'\\') + 1);
    EXPECT_EQ(resources.GetInstancePath(), folder);
    // The resource module can be redirected, and LoadResourcePackage() without arguments then
    // loads from it.
    resources.SetResourceInstance(g_installer);
    EXPECT_EQ(resources.GetResourceModule(), g_installer);
    resources.SetSevenZipPackages(true);
    EXPECT_TRUE(resources.LoadResourcePackage());
    ASSERT_NE(resources.GetPackage(), nullptr);
    EXPECT_EQ(resources.GetPackage()->Entries().size(), kPackageFiles);

    // An empty path stays empty, and a path ending in "/" is kept as it is.
    resources.SetResourcePath(L"");
    EXPECT_EQ(resources.GetResourcePath(), L"");
    resources.SetResourcePath(L"C:\\skins");
    EXPECT_EQ(resources.GetResourcePath(), L"C:\\skins\\");
    resources.SetResourcePath(L"C:\\skins\\");
    EXPECT_EQ(resources.GetResourcePath(), L"C:\\skins\\");
    resources.SetResourcePath(L"C:/skins/");
    EXPECT_EQ(resources.GetResourcePath(), L"C:/skins/");
    resources.SetResourcePath(resources.GetInstancePath());
    EXPECT_EQ(resources.GetResourcePath(), folder);
}

}  // namespace

// InitGoogleTest takes out the googletest flags first, so argv[1] is the installer path.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: skin_tests <path of RavellInstaller.exe>\n");
        return 2;
    }
    g_installerPath = FullPath(Widen(argv[1]));
    g_skinData = SkinDataFolder();
    // Loading as a data file and an image resource maps the installer without running any of its
    // code.
    g_installer = LoadLibraryExW(g_installerPath.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!g_installer) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 2;
    }
    // As at startup and at the first window's creation.
    Skin::SkinResources().SetInstance(GetModuleHandleW(nullptr));
    // The switch must be on before the load; otherwise the package is registered but not opened.
    Skin::SetSevenZipPackages(true);
    g_firstLoad = Skin::LoadResourcePackage(g_installer);
    // Taken before RUN_ALL_TESTS, because later tests open further packages and raise the
    // counters.
    g_decodesAtFirstWindow = Skin::SkinPackageDecodeCount();
    g_blockDecodesAtFirstWindow = Skin::SkinPackageBlockDecodeCount();
    const int result = RUN_ALL_TESTS();
    // The module stays loaded for every test, because the process-wide package was loaded from its
    // resources.
    FreeLibrary(g_installer);
    return result;
}
