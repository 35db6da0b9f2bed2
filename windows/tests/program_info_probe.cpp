// Reads what Windows reads from each program given: the version resource,
// through the version library as Explorer's Details page does, the
// application manifest that the loader reads (resource 1 of type
// RT_MANIFEST), and the icons, as Explorer finds them and as their group
// resource describes them. Prints one line per fact, "NAME.exe: fact", and
// exits with status 1 when a program cannot be read at all.
//   program_info_probe PROGRAM.exe...

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Cuts after the last separator of either kind, so "C:\a/b.exe" gives "b.exe"; a path without one
// comes back whole.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// False only when the version block itself cannot be read. A missing fixed part or string is
// printed as a fact and still counts as success.
bool PrintVersionResource(const std::string& path, const std::string& name) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, data.data())) {
        std::printf("%s: no version resource (error %lu)\n", name.c_str(), GetLastError());
        return false;
    }
    void* value = nullptr;
    UINT length = 0;
    // The query "\" asks for the root block, the fixed binary part. VerQueryValueA hands back
    // pointers into data, so data must outlive each use of value.
    if (VerQueryValueA(data.data(), "\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
        // Each DWORD packs two version numbers, the high word first: 0x00010002 prints as 1.2.
        std::printf("%s: file version %lu.%lu.%lu.%lu, %s, type %lu\n", name.c_str(),
                    fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                    fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF,
                    fixed->dwFileOS == VOS_NT_WINDOWS32 ? "32-bit Windows NT" : "another system",
                    fixed->dwFileType);
    } else {
        std::printf("%s: no fixed version\n", name.c_str());
    }
    // The strings of the first translation the resource names.
    char block[32] = "\\StringFileInfo\\040904B0\\";
    // One translation is two WORDs, language then code page, hence at least 4 bytes. Without one,
    // the block set above stays in use.
    if (VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        const auto* translation = static_cast<const WORD*>(value);
        // The words 0x0409 and 1200 give "\StringFileInfo\040904B0\", as 1200 is 04B0 in
        // hexadecimal. That takes 25 characters and the terminator, within the 32 of block.
        std::snprintf(block, sizeof block, "\\StringFileInfo\\%04X%04X\\", translation[0],
                      translation[1]);
        std::printf("%s: translation %04X %u\n", name.c_str(), translation[0], translation[1]);
    }
    for (const char* key : {"ProductName", "ProductVersion", "FileDescription", "FileVersion",
                            "InternalName", "OriginalFilename"}) {
        const std::string query = std::string(block) + key;
        if (VerQueryValueA(data.data(), query.c_str(), &value, &length) && length > 0) {
            std::printf("%s: %s \"%s\"\n", name.c_str(), key, static_cast<const char*>(value));
        } else {
            std::printf("%s: no %s\n", name.c_str(), key);
        }
    }
    return true;
}

// Counts matches that do not overlap, as the search resumes behind each one: "aa" occurs twice in
// "aaaa". part must not be empty, or the search would not advance.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The text between <TAG ...> and </TAG>, or "none".
std::string ElementText(const std::string& text, const std::string& tag) {
    // A failed search hands npos on through the later steps, so one test at the end covers them
    // all. In "<a>xy</a>" start is 2, the place of '>', and end is 5, so the result is the 2
    // characters from 3 on.
    const std::size_t open = text.find("<" + tag);
    const std::size_t start = open == std::string::npos ? open : text.find('>', open);
    const std::size_t end = start == std::string::npos ? start : text.find("</" + tag, start);
    return end == std::string::npos ? "none" : text.substr(start + 1, end - start - 1);
}

// The value of ATTRIBUTE="..." after the first <ELEMENT, or "none".
std::string AttributeOf(const std::string& text, const std::string& element,
                        const std::string& attribute) {
    const std::size_t open = text.find("<" + element);
    const std::size_t at = open == std::string::npos ? open : text.find(attribute + "=\"", open);
    if (at == std::string::npos) {
        return "none";
    }
    // The 2 skips the equals sign and the opening quote: for level="asInvoker" the value starts 7
    // characters after the attribute's name begins.
    const std::size_t start = at + attribute.size() + 2;
    return text.substr(start, text.find('"', start) - start);
}

bool PrintManifest(const std::string& path, const std::string& name) {
    // Loading as a data file maps the program for its resources without running any of its code.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        std::printf("%s: cannot be loaded (error %lu)\n", name.c_str(), GetLastError());
        return false;
    }
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        std::printf("%s: no manifest\n", name.c_str());
    } else {
        // The resource is not promised a terminating zero, so its length comes from
        // SizeofResource. The copy is searched as plain text, without an XML parser.
        const std::string text(static_cast<const char*>(bytes), SizeofResource(module, resource));
        std::printf("%s: manifest for %s %s, version %s\n", name.c_str(),
                    AttributeOf(text, "assemblyIdentity", "name").c_str(),
                    AttributeOf(text, "assemblyIdentity", "processorArchitecture").c_str(),
                    AttributeOf(text, "assemblyIdentity", "version").c_str());
        std::printf("%s: manifest names %d supported versions, DPI aware %s\n", name.c_str(),
                    CountOf(text, "<supportedOS "), ElementText(text, "dpiAware").c_str());
        std::printf("%s: manifest depends on %d assemblies, requests execution level %s\n",
                    name.c_str(), CountOf(text, "<dependentAssembly"),
                    AttributeOf(text, "requestedExecutionLevel", "level").c_str());
    }
    FreeLibrary(module);
    // After FreeLibrary bytes no longer points to mapped memory; it is only compared with null
    // here. A program without a manifest therefore counts as a failure.
    return bytes != nullptr;
}

// The icon group's directory entry (GRPICONDIRENTRY), as it is stored.
#pragma pack(push, 2)
struct IconGroupEntry {
    // The packing keeps an entry at its stored 14 bytes. Natural alignment would pad it to 16, and
    // every entry after the first would be read from the wrong place.
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Stores the name through the pointer passed as first and stops the enumeration at once. When
// there is no icon group it is not called, and the caller's pointer stays null.
BOOL CALLBACK NoteFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR first) {
    *reinterpret_cast<LPSTR*>(first) = name;
    return FALSE;
}

// Returns nothing, so what it finds about the icons has no effect on the exit status.
void PrintIcons(const std::string& path, const std::string& name) {
    // Explorer's way: the number of icons in the file, and the first one in
    // both sizes.
    const UINT count = ExtractIconExA(path.c_str(), -1, nullptr, nullptr, 0);
    HICON largeIcon = nullptr;
    HICON smallIcon = nullptr;
    if (count > 0) {
        ExtractIconExA(path.c_str(), 0, &largeIcon, &smallIcon, 1);
    }
    std::printf("%s: Explorer finds %u icon(s)%s\n", name.c_str(), count,
                count == 0 ? ""
                : largeIcon != nullptr && smallIcon != nullptr
                    ? ", the first in a large and a small size"
                    : ", but cannot make the first");
    // The extracted icons belong to the caller, and either may be null, so each is destroyed on
    // its own.
    if (largeIcon != nullptr) {
        DestroyIcon(largeIcon);
    }
    if (smallIcon != nullptr) {
        DestroyIcon(smallIcon);
    }

    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    LPSTR first = nullptr;
    if (module != nullptr) {
        EnumResourceNamesA(module, MAKEINTRESOURCEA(14), NoteFirstName,
                           reinterpret_cast<LONG_PTR>(&first));  // RT_GROUP_ICON
    }
    HRSRC resource =
        first != nullptr ? FindResourceA(module, first, MAKEINTRESOURCEA(14)) : nullptr;
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const auto* group =
        static_cast<const BYTE*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    // The group starts with a header of three WORDs, 6 bytes in all, and the third, at offset 4,
    // is the number of images. A shorter resource has no count to read.
    if (group == nullptr || SizeofResource(module, resource) < 6) {
        std::printf("%s: no icon group\n", name.c_str());
    } else {
        WORD images = 0;
        std::memcpy(&images, group + 4, sizeof images);
        std::string sizes;
        // Stops at the stored count or at the last entry that fits whole, whichever comes first,
        // so a count too large does not lead past the resource. Two images need 6 + 2 * 14 = 34
        // bytes.
        for (WORD i = 0;
             i < images && 6 + (i + 1) * sizeof(IconGroupEntry) <= SizeofResource(module, resource);
             ++i) {
            IconGroupEntry entry{};
            // Entry i starts at 6 + 14 * i, the second at 20. Copying it out avoids reading a
            // DWORD at an unaligned address.
            std::memcpy(&entry, group + 6 + i * sizeof entry, sizeof entry);
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(entry.width) + "x" +
                     std::to_string(entry.height) + " " + std::to_string(entry.bitCount) + "-bit";
        }
        std::printf("%s: icon %s holds %s\n", name.c_str(),
                    IS_INTRESOURCE(first)
                        ? std::to_string(reinterpret_cast<ULONG_PTR>(first)).c_str()
                        : first,
                    sizes.c_str());
    }
    // Released only now, because group points into the loaded module.
    if (module != nullptr) {
        FreeLibrary(module);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Without arguments nothing is read, and the status is 1.
    bool read = argc > 1;
    for (int i = 1; i < argc; ++i) {
        const std::string name = FileNameOf(argv[i]);
        // The call stands before "&& read" so that it runs even after an earlier failure; the
        // other way round, one unreadable program would silence the reports on the rest.
        read = PrintVersionResource(argv[i], name) && read;
        read = PrintManifest(argv[i], name) && read;
        PrintIcons(argv[i], name);
    }
    return read ? 0 : 1;
}
