// Tells whether the caption buttons can be drawn with their symbols: the
// system draws minimize, maximize, restore and close as the glyphs "0", "1",
// "2" and "r" of the Marlett font, so without that font they come out as
// those letters in another one. Prints what it found, one fact a line, and
// exits with status 1 unless Marlett is there with all four glyphs.
//   caption_font_probe

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int CALLBACK NoteFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

}  // namespace

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::snprintf(wanted.lfFaceName, sizeof wanted.lfFaceName, "Marlett");
    bool installed = false;
    EnumFontFamiliesExA(dc, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&installed), 0);
    std::printf("Marlett: %s\n", installed ? "installed" : "not installed");

    // The font as the caption buttons ask for it.
    HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, "Marlett");
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    std::printf("the caption buttons' font: %s\n", face);

    const char symbols[] = "012r";
    const char* const names[] = {"minimize", "maximize", "restore", "close"};
    WORD glyphs[4] = {};
    const bool mapped =
        GetGlyphIndicesA(dc, symbols, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
    bool all = mapped;
    for (int i = 0; i < 4; ++i) {
        const bool present = mapped && glyphs[i] != 0xFFFF;
        std::printf("%s (\"%c\"): %s\n", names[i], symbols[i],
                    present ? "has its glyph" : "has no glyph");
        all = all && present;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return installed && std::string(face) == "Marlett" && all ? 0 : 1;
}
