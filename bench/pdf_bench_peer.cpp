// The peer writer's side of the benchmark: the same pages, no compression.
#include <hpdf.h>

#include <cstdio>
#include <string>

// Draws the benchmark's pages through libharu into one in-memory document, writes it to disk in a
// single save at the end, and returns true only if that save succeeds.
bool WritePeerDocument(const std::string& path, int pages) {
  HPDF_Doc doc = HPDF_New(nullptr, nullptr);
  if (doc == nullptr) return false;
  HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
  HPDF_Font font = HPDF_GetFont(doc, "Courier", nullptr);
  char buf[96];
  for (int p = 1; p <= pages; ++p) {
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    const float h = HPDF_Page_GetHeight(page);
    // PDF measures y upwards from the page bottom, so each distance from the top is taken from h:
    // with an A4 height near 841.89, this box starts at about 35.89 and ends 36 below the top
    // edge.
    HPDF_Page_Rectangle(page, 36, h - 36 - 770, 524, 770);
    HPDF_Page_Stroke(page);
    for (int line = 0; line < 60; ++line) {
      std::snprintf(buf, sizeof buf, "Pagina %04d riga %02d: 0123456789 ABCDEFGHIJ abcdefghij 770", p, line);
      HPDF_Page_BeginText(page);
      HPDF_Page_SetFontAndSize(page, font, 10);
      HPDF_Page_TextOut(page, 50, h - (60 + 12.5f * line), buf);
      HPDF_Page_EndText(page);
    }
  }
  const bool ok = HPDF_SaveToFile(doc, path.c_str()) == HPDF_OK;
  HPDF_Free(doc);
  return ok;
}
