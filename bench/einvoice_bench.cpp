// Invoice reading: invoices of 1, 5 and 20 MB of detail lines, loaded and read into the
// import window's boxes as the window does, and a 64 MB file of small elements, which the
// reader refuses at its element limit. Each read runs in a child process of its own, so that
// its peak memory is its own; the peak is given above that of a child that reads nothing.
// Reports the least and the median time of several rounds and checks the targets: the 5 MB
// invoice in under 0.2 s, four times the lines in at most five times the time, a peak of at
// most four times the file.
//   einvoice_bench [rounds (default 7)] [folder]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "einvoice/invoice_file.h"
#include "einvoice/readers.h"

namespace {

constexpr double kMB = 1e6;

// An invoice of one seller, one buyer and detail lines to about `bytes`, pretty-printed with
// CR LF as invoices exported by accounting programs are; one summary.
std::string DetailInvoice(std::size_t bytes, int& lines) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">\r\n"
      "  <FatturaElettronicaHeader>\r\n"
      "    <DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice></IdTrasmittente>"
      "<ProgressivoInvio>00001</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
      "<CodiceDestinatario>ABC1234</CodiceDestinatario></DatiTrasmissione>\r\n"
      "    <CedentePrestatore>\r\n      <DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>01234567890</IdCodice>"
      "</IdFiscaleIVA><Anagrafica><Denominazione>SOCIETA' ALPHA SRL</Denominazione></Anagrafica>"
      "<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>\r\n"
      "      <Sede><Indirizzo>VIALE ROMA 543</Indirizzo><CAP>07100</CAP><Comune>SASSARI</Comune><Provincia>SS</Provincia>"
      "<Nazione>IT</Nazione></Sede>\r\n    </CedentePrestatore>\r\n"
      "    <CessionarioCommittente>\r\n      <DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210"
      "</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>DITTA BETA</Denominazione></Anagrafica></DatiAnagrafici>\r\n"
      "      <Sede><Indirizzo>VIA TORINO 38-B</Indirizzo><CAP>00145</CAP><Comune>ROMA</Comune><Provincia>RM</Provincia>"
      "<Nazione>IT</Nazione></Sede>\r\n    </CessionarioCommittente>\r\n"
      "  </FatturaElettronicaHeader>\r\n"
      "  <FatturaElettronicaBody>\r\n"
      "    <DatiGenerali>\r\n      <DatiGeneraliDocumento>\r\n        <TipoDocumento>TD01</TipoDocumento>\r\n"
      "        <Divisa>EUR</Divisa>\r\n        <Data>2019-03-05</Data>\r\n        <Numero>FT/2019/123</Numero>\r\n"
      "      </DatiGeneraliDocumento>\r\n    </DatiGenerali>\r\n"
      "    <DatiBeniServizi>\r\n";
  const std::string tail =
      "      <DatiRiepilogo>\r\n        <AliquotaIVA>22.00</AliquotaIVA>\r\n"
      "        <ImponibileImporto>1000.00</ImponibileImporto>\r\n        <Imposta>220.00</Imposta>\r\n"
      "        <EsigibilitaIVA>I</EsigibilitaIVA>\r\n      </DatiRiepilogo>\r\n"
      "    </DatiBeniServizi>\r\n  </FatturaElettronicaBody>\r\n</p:FatturaElettronica>\r\n";
  x.reserve(bytes + 1024);
  lines = 0;
  while (x.size() + tail.size() < bytes) {
    const std::string n = std::to_string(++lines);
    x += "      <DettaglioLinee>\r\n        <NumeroLinea>" + n +
         "</NumeroLinea>\r\n        <Descrizione>ARTICOLO " + n +
         " - MATERIALE DI CONSUMO</Descrizione>\r\n        <Quantita>1.00</Quantita>\r\n"
         "        <PrezzoUnitario>10.00</PrezzoUnitario>\r\n        <PrezzoTotale>10.00</PrezzoTotale>\r\n"
         "        <AliquotaIVA>22.00</AliquotaIVA>\r\n      </DettaglioLinee>\r\n";
  }
  return x + tail;
}

// A file of small elements just under the reader's size limit, far past its element limit.
std::string SmallElements(int& elements) {
  std::string x = "<?xml version=\"1.0\"?>\n<p:FatturaElettronica xmlns:p=\"u\">\n";
  const std::string end = "</p:FatturaElettronica>\n";
  const std::size_t limit = einvoice::kMaxInvoiceFileSize - 64;
  x.reserve(limit + 64);
  elements = 0;
  while (x.size() + end.size() + 9 < limit) {
    x += "<a>1</a>\n";
    ++elements;
  }
  return x + end;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Loads and reads the file as the window does; true when the outcome is the expected one.
bool ReadOnce(const std::string& path, bool expectRefusal) {
  std::string bytes;
  if (!einvoice::LoadInvoiceFile(path, bytes, nullptr)) return false;
  einvoice::InvoiceBoxes boxes;
  const einvoice::ReadResult r = einvoice::ReadInvoiceText(bytes, boxes);
  if (expectRefusal) return !r.ok && r.message.find("troppi elementi") != std::string::npos;
  return r.ok && boxes[einvoice::kLineRows[0].totalPrice] == "10.00";
}

struct Figures {
  double least = 0, median = 0;
  long peakKiB = 0;  // above the empty child's
  bool ok = true;
};

Figures Measure(const std::string& path, bool expectRefusal, int rounds, long baseKiB) {
  std::vector<double> times;
  Figures f;
  for (int i = 0; i < rounds; ++i) {
    const bench::ChildRun run = bench::RunInChild([&] { return ReadOnce(path, expectRefusal); });
    times.push_back(run.seconds);
    f.peakKiB = std::max(f.peakKiB, run.peakKiB - baseKiB);
    f.ok = f.ok && run.ok;
  }
  std::sort(times.begin(), times.end());
  f.least = times.front();
  f.median = times[times.size() / 2];
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();

  struct Case {
    const char* name;
    double megabytes;  // 0: the file of small elements
    std::string path;
    std::size_t size = 0;
    int count = 0;  // detail lines or elements
  };
  std::vector<Case> cases = {{"1 MB", 1, ""}, {"5 MB", 5, ""}, {"20 MB", 20, ""}, {"64 MB small", 0, ""}};
  for (Case& c : cases) {
    c.path = folder + "/einvoice_bench_" + std::to_string(static_cast<int>(c.megabytes)) + ".xml";
    // Each file is made in a child, so that this process stays small for the measured ones.
    const bench::ChildRun made = bench::RunInChild([&] {
      int count = 0;
      const std::string text = c.megabytes > 0 ? DetailInvoice(static_cast<std::size_t>(c.megabytes * kMB), count)
                                               : SmallElements(count);
      return WriteFile(c.path, text) && WriteFile(c.path + ".count", std::to_string(count));
    });
    if (!made.ok) {
      std::printf("%s: file not written\n", c.name);
      return 1;
    }
    c.size = static_cast<std::size_t>(std::filesystem::file_size(c.path));
    std::ifstream(c.path + ".count") >> c.count;
  }
  long baseKiB = 0;
  for (int i = 0; i < 3; ++i) baseKiB = std::max(baseKiB, bench::RunInChild([] { return true; }).peakKiB);

  std::printf("%-12s %10s %8s %9s %9s %10s %7s\n", "file", "bytes", "count", "least s", "median s", "peak KiB",
              "peak/file");
  std::vector<Figures> figures;
  for (const Case& c : cases) {
    const Figures f = Measure(c.path, c.megabytes == 0, rounds, baseKiB);
    figures.push_back(f);
    std::printf("%-12s %10zu %8d %9.4f %9.4f %10ld %7.2f%s\n", c.name, c.size, c.count, f.least, f.median, f.peakKiB,
                static_cast<double>(f.peakKiB) * 1024.0 / static_cast<double>(c.size), f.ok ? "" : "  WRONG OUTCOME");
  }
  const double ratio = figures[2].least / figures[1].least;
  const double lines = static_cast<double>(cases[2].count) / cases[1].count;
  bool met = true;
  auto check = [&](bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "met:   " : "MISSED:", what);
    met = met && ok;
  };
  check(figures[1].least < 0.2, "the 5 MB invoice in under 0.2 s");
  std::printf("        20 MB / 5 MB: %.2f times the lines in %.2f times the time\n", lines, ratio);
  check(ratio <= 5.0 * lines / 4.0, "four times the lines in at most five times the time");
  bool memory = true;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    memory = memory && static_cast<double>(figures[i].peakKiB) * 1024.0 <= 4.0 * static_cast<double>(cases[i].size);
  }
  check(memory, "a peak of at most four times the file");
  for (const Case& c : cases) {
    std::filesystem::remove(c.path);
    std::filesystem::remove(c.path + ".count");
  }
  return met ? 0 : 1;
}
