/*
 * Turns an Invoice struct into the text of an electronic invoice file. WriteInvoice walks the
 * struct in document order and sends each element to an XmlWriter, which keeps a stack of open
 * elements for indentation and closing tags. Most optional parts are left out when their string is
 * empty, which is how a test makes an element disappear. Values are not checked, so a test can
 * also write inconsistent ones. Open and Close calls must balance, including across the helpers,
 * which leave the caller's block open.
 */
#pragma once
// Invoices for the tests, written element by element after the published structure of the
// FatturaElettronica format (version 1.2), pretty-printed one element per line with LF
// line ends. Texts are UTF-8.
#include <string>
#include <utility>
#include <vector>

namespace einvoice_test {

class XmlWriter {
 public:
  // Indents before pushing the name, so the tag sits at its parent's depth. Attributes are copied
  // as given: quoting and escaping are up to the caller.
  XmlWriter& Open(const std::string& name, const std::string& attributes = "") {
    Indent();
    out_ += "<" + name + (attributes.empty() ? "" : " " + attributes) + ">\n";
    open_.push_back(name);
    return *this;
  }
  // Empty text still writes an element, with nothing in it, so callers that want it absent test
  // for that first.
  XmlWriter& Leaf(const std::string& name, const std::string& text) {
    Indent();
    out_ += "<" + name + ">" + Escape(text) + "</" + name + ">\n";
    return *this;
  }
  // Neither escapes the line nor records it as open; a start tag written this way gets no closing
  // tag from Close.
  XmlWriter& Raw(const std::string& line) {
    Indent();
    out_ += line + "\n";
    return *this;
  }
  // Needs at least one open element. The name is copied before the pop destroys it, and the pop
  // comes before the indent so that both tags line up.
  XmlWriter& Close() {
    const std::string name = open_.back();
    open_.pop_back();
    Indent();
    out_ += "</" + name + ">\n";
    return *this;
  }
  std::string Text() const { return out_; }

  // One pass over the input, so the ampersands it adds are not escaped again. Going byte by byte
  // is fine for UTF-8, whose multi-byte characters contain no ASCII bytes. Quotes stay as they
  // are, which suits element text but not attribute values.
  static std::string Escape(const std::string& text) {
    std::string s;
    for (const char c : text) {
      if (c == '&') s += "&amp;";
      else if (c == '<') s += "&lt;";
      else if (c == '>') s += "&gt;";
      else s += c;
    }
    return s;
  }

 private:
  void Indent() { out_.append(open_.size() * 2, ' '); }
  std::string out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  std::vector<std::string> open_;
};

// A company name takes precedence: first and last are written only when it is empty.
struct Party {
  std::string country = "IT";
  std::string vat;       // IdCodice; empty: no IdFiscaleIVA
  std::string taxCode;   // CodiceFiscale
  std::string company;   // Denominazione; else first and last name
  std::string first, last;
  std::string regime;    // seller only
  std::string address, civic, postcode, town, province, nation = "IT";
  std::string email;     // seller only: Contatti/Email
  bool permanentEstablishment = false;  // a StabileOrganizzazione after the Sede
};

// Filled by position in the tests. All members are strings, so the compiler will not notice two
// values in the wrong order.
struct Line {
  std::string number, description, quantity, unitPrice, total, rate, nature;
};

// The constructor makes the legal reference optional; liability can only be set afterwards.
struct Summary {
  Summary(std::string r, std::string n, std::string base, std::string t, std::string reference = "")
      : rate(std::move(r)), nature(std::move(n)), taxable(std::move(base)), tax(std::move(t)), law(std::move(reference)) {}
  std::string rate, nature, taxable, tax, law;
  std::string liability = "I";
};

struct Body {
  std::string type = "TD01", currency = "EUR", date, number;
  std::string withholding;   // DatiRitenuta/ImportoRitenuta
  std::string fund;          // DatiCassaPrevidenziale/ImportoContributoCassa
  std::string total;         // ImportoTotaleDocumento
  std::string reason;        // Causale
  std::string orderDate;     // DatiOrdineAcquisto/Data
  std::string carrierVat;    // DatiTrasporto/DatiAnagraficiVettore
  std::vector<Line> lines;
  std::vector<Summary> summaries;
};

struct Invoice {
  std::string version = "FPR12";
  std::string transmitterVat = "01234567890";
  // BetaBuyerBoxes expects this value in box 10, so change both together.
  std::string recipientCode = "ABC1234";
  std::string transmitterEmail;  // ContattiTrasmittente/Email
  std::string recipientPec;
  Party seller, buyer;
  bool representative = false;  // a RappresentanteFiscale between seller and buyer
  std::vector<Body> bodies;
};

// Closes what it opens but stays inside the caller's DatiAnagrafici, because the seller's
// RegimeFiscale still has to follow there.
inline void WriteIds(XmlWriter& x, const Party& p) {
  if (!p.vat.empty()) {
    x.Open("IdFiscaleIVA").Leaf("IdPaese", p.country).Leaf("IdCodice", p.vat).Close();
  }
  if (!p.taxCode.empty()) x.Leaf("CodiceFiscale", p.taxCode);
  x.Open("Anagrafica");
  if (!p.company.empty()) {
    x.Leaf("Denominazione", p.company);
  } else {
    x.Leaf("Nome", p.first).Leaf("Cognome", p.last);
  }
  x.Close();
}

inline void WriteAddress(XmlWriter& x, const std::string& block, const Party& p) {
  x.Open(block).Leaf("Indirizzo", p.address);
  if (!p.civic.empty()) x.Leaf("NumeroCivico", p.civic);
  x.Leaf("CAP", p.postcode).Leaf("Comune", p.town);
  if (!p.province.empty()) x.Leaf("Provincia", p.province);
  x.Leaf("Nazione", p.nation).Close();
}

inline std::string WriteInvoice(const Invoice& inv) {
  XmlWriter x;
  // Only the root carries the p: prefix. The version appears here and again in
  // FormatoTrasmissione, both from the same field.
  x.Open("p:FatturaElettronica",
         "versione=\"" + inv.version +
             "\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" "
             "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
  x.Open("FatturaElettronicaHeader");
  x.Open("DatiTrasmissione");
  x.Open("IdTrasmittente").Leaf("IdPaese", "IT").Leaf("IdCodice", inv.transmitterVat).Close();
  x.Leaf("ProgressivoInvio", "00001").Leaf("FormatoTrasmissione", inv.version);
  x.Leaf("CodiceDestinatario", inv.recipientCode);
  // Comes before the seller's block, so this is the first Email in the file whenever it is set.
  if (!inv.transmitterEmail.empty()) x.Open("ContattiTrasmittente").Leaf("Email", inv.transmitterEmail).Close();
  if (!inv.recipientPec.empty()) x.Leaf("PECDestinatario", inv.recipientPec);
  x.Close();

  x.Open("CedentePrestatore").Open("DatiAnagrafici");
  WriteIds(x, inv.seller);
  // This Close ends DatiAnagrafici; CedentePrestatore stays open for the addresses and contacts.
  x.Leaf("RegimeFiscale", inv.seller.regime).Close();
  WriteAddress(x, "Sede", inv.seller);
  if (inv.seller.permanentEstablishment) {
    Party so;
    so.address = "VIA DEL CORSO 1";
    so.postcode = "00186";
    so.town = "ROMA";
    so.province = "RM";
    WriteAddress(x, "StabileOrganizzazione", so);
  }
  if (!inv.seller.email.empty()) x.Open("Contatti").Leaf("Telefono", "0612345678").Leaf("Email", inv.seller.email).Close();
  x.Close();

  // Fixed identifiers that differ from those of the seller and buyer, so a reader that strays into
  // this block shows it in its boxes.
  if (inv.representative) {
    x.Open("RappresentanteFiscale").Open("DatiAnagrafici");
    x.Open("IdFiscaleIVA").Leaf("IdPaese", "IT").Leaf("IdCodice", "05555555555").Close();
    x.Open("Anagrafica").Leaf("Denominazione", "RAPPRESENTANZE FISCALI SPA").Close();
    x.Close().Close();
  }

  x.Open("CessionarioCommittente").Open("DatiAnagrafici");
  WriteIds(x, inv.buyer);
  x.Close();
  WriteAddress(x, "Sede", inv.buyer);
  x.Close();
  x.Close();  // header

  // All bodies share the one header above; a batch is simply more than one pass here.
  for (const Body& b : inv.bodies) {
    x.Open("FatturaElettronicaBody").Open("DatiGenerali").Open("DatiGeneraliDocumento");
    x.Leaf("TipoDocumento", b.type).Leaf("Divisa", b.currency).Leaf("Data", b.date).Leaf("Numero", b.number);
    if (!b.withholding.empty()) {
      x.Open("DatiRitenuta").Leaf("TipoRitenuta", "RT01").Leaf("ImportoRitenuta", b.withholding);
      x.Leaf("AliquotaRitenuta", "20.00").Leaf("CausalePagamento", "A").Close();
    }
    // Rate and base are fixed at 4.00 and 1000.00, which agree only with a contribution of 40.00.
    // This AliquotaIVA comes before those of the detail lines.
    if (!b.fund.empty()) {
      x.Open("DatiCassaPrevidenziale").Leaf("TipoCassa", "TC22").Leaf("AlCassa", "4.00");
      x.Leaf("ImportoContributoCassa", b.fund).Leaf("ImponibileCassa", "1000.00");
      x.Leaf("AliquotaIVA", "22.00").Close();
    }
    if (!b.total.empty()) x.Leaf("ImportoTotaleDocumento", b.total);
    if (!b.reason.empty()) x.Leaf("Causale", b.reason);
    x.Close();
    if (!b.orderDate.empty()) {
      x.Open("DatiOrdineAcquisto").Leaf("RiferimentoNumeroLinea", "1").Leaf("IdDocumento", "66685");
      x.Leaf("Data", b.orderDate).Close();
    }
    if (!b.carrierVat.empty()) {
      x.Open("DatiTrasporto").Open("DatiAnagraficiVettore");
      x.Open("IdFiscaleIVA").Leaf("IdPaese", "IT").Leaf("IdCodice", b.carrierVat).Close();
      x.Open("Anagrafica").Leaf("Denominazione", "Trasporto spa").Close();
      x.Close().Leaf("DataOraConsegna", "2017-10-22T16:46:12.000+02:00").Close();
    }
    x.Close();  // DatiGenerali

    x.Open("DatiBeniServizi");
    for (const Line& l : b.lines) {
      x.Open("DettaglioLinee").Leaf("NumeroLinea", l.number).Leaf("Descrizione", l.description);
      if (!l.quantity.empty()) x.Leaf("Quantita", l.quantity);
      x.Leaf("PrezzoUnitario", l.unitPrice).Leaf("PrezzoTotale", l.total).Leaf("AliquotaIVA", l.rate);
      if (!l.nature.empty()) x.Leaf("Natura", l.nature);
      x.Close();
    }
    for (const Summary& s : b.summaries) {
      x.Open("DatiRiepilogo").Leaf("AliquotaIVA", s.rate);
      if (!s.nature.empty()) x.Leaf("Natura", s.nature);
      x.Leaf("ImponibileImporto", s.taxable).Leaf("Imposta", s.tax);
      // A summary with a nature gets no EsigibilitaIVA, even though liability defaults to I.
      if (!s.liability.empty() && s.nature.empty()) x.Leaf("EsigibilitaIVA", s.liability);
      if (!s.law.empty()) x.Leaf("RiferimentoNormativo", s.law);
      x.Close();
    }
    x.Close();  // DatiBeniServizi
    x.Open("DatiPagamento").Leaf("CondizioniPagamento", "TP02").Open("DettaglioPagamento");
    // Without a document total the payment still needs an amount, so 1.00 is written.
    x.Leaf("ModalitaPagamento", "MP01").Leaf("ImportoPagamento", b.total.empty() ? "1.00" : b.total).Close().Close();
    x.Close();  // body
  }
  // Closes the root, the one element still open if every block above was balanced.
  x.Close();
  return x.Text();
}

}  // namespace einvoice_test
