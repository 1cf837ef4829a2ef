#include "telematic/control.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <span>
#include <utility>

#include "employee/employee_record.h"
#include "recordfiles/checks.h"
#include "recordfiles/fields.h"
#include "telematic/build.h"
#include "telematic/employee_records.h"
#include "telematic/split.h"

using namespace recordfiles;

namespace telematic {
namespace {

// The rows of the table. A front-page row (frontField above 0) is checked on its own,
// when the file carries its field; an element row is checked wherever the composition
// comes to its element. The elements not named here take the form of their encoding.
constexpr ElementForm kElementForms[] = {
    // The front page's fields of records A and B, and the run's own choices.
    {"codice fiscale sostituto", Form::TaxCode, 0, {}, "", 3, Carried::Always, false},
    {"codice fiscale rappresentante (record B)", Form::TaxCode, 0, {}, "", 9, Carried::ByCompany, false},
    {"codice fiscale societa' o ente rappresentante (record B)", Form::TaxCode, 0, {}, "", 11, Carried::ByCompany},
    {"codice fiscale intermediario (record A, B)", Form::TaxCode, 0, {}, "", 20, Carried::Always},
    {"tipo comunicazione", Form::Listed, 0, " |0|1|2|", "0 (Normale), 1 (Annullamento) o 2 (Sostituzione)", 1,
     Carried::Always},
    {"tipo ditta", Form::Listed, 0, " |D|S|", "D (Ditta individuale) o S (Societa')", 2, Carried::Always},
    {"codice carica (record B, posizioni 326-327)", Form::Listed, 0,
     "00|01|02|03|04|05|06|07|08|09|10|11|12|13|14|15|", "da 01 a 15, con due cifre; vuoto senza rappresentante", 10,
     Carried::ByCompany},
    {"quadro CT (record B, posizione 410)", Form::Listed, 0, " |X|", "X (quadro CT presente) o vuoto", 16,
     Carried::Always},
    {"tipo scelta A/B del quadro CT (record C)", Form::Listed, 0, " |A|B|", "A o B (vuoto: sezione A)", 33,
     Carried::WithQuadroCt},
    // The front page's type, or the window's box where the page has none.
    {"tipologia dell'impegno (Tipo impegno)", Form::Listed, 0, "1|2|",
     "1 (dichiarazione predisposta dal sostituto) o 2 (predisposta da chi effettua l'invio)", 21,
     Carried::WithIntermediary},
    {"tipo fornitore (record A, posizioni 21-22)", Form::Listed, 0, "01|10|",
     "01 (soggetto che invia le proprie comunicazioni) o 10 (intermediario); si indica in Tipo Fornitore, pagina 2 "
     "del frontespizio",
     19, Carried::Always},
    {"data dell'impegno", Form::Date, 0, {}, "", 22, Carried::WithIntermediary, false},

    // Elements whose form is narrower than their encoding's.
    {"DA001002", Form::RequiredName},
    {"DA002001", Form::TaxCode, 0, {}, "", 0, Carried::Composed, false, "codice fiscale (DA002001)"},
    {"DA002002", Form::RequiredName},
    {"DA002003", Form::RequiredName},
    {"DA002004", Form::Listed, 0, "M|F|", "M (maschile) o F (femminile)"},
    {"DA002005", Form::BirthDate},
    {"DA001005", Form::Province},      // the agent's
    {"DA002007", Form::Province},      // of birth ("EE" abroad)
    {"DA002021", Form::Province},      // of the domicile on 1 January 2018 and 2019
    {"DA002025", Form::Province},
    {"DA002022", Form::Municipality},  // the municipalities' codes of the same domiciles
    {"DA002026", Form::Municipality},
    {"DA003001", Form::Date, 0, {}, "", 0, Carried::Composed, true, "data di consegna (DA003001)"},
    {"CT002001", Form::Listed, 0, " |X|", "X (utente Fisconline) o vuoto"},
    {"DB001008", Form::Date},
    {"DB001009", Form::Date},
    {"DB001415", Form::Date},
    {"DF001814", Form::Date},
    {"DF001815", Form::Date},
    {"DB001432", Form::Digits, 2},
    {"DB001A89", Form::Digits, 2},
    {"DA002044", Form::Digits, 3},
    {"DC001073", Form::DayMonth},
    {"DC001074", Form::DayMonth},
    {"DB60?005", Form::Months},
    {"DB60?006", Form::Months},

    // Elements bounded by what they mean: shares and rates in per cent, the days of the
    // income year, the months that go with a number of years.
    {"DB60?A07", Form::Percentage},  // a dependant's share of the deduction
    {"DB610001", Form::Percentage},  // the large-family deduction's share
    {"DF001838", Form::Percentage},  // part time
    {"DF001847", Form::Percentage},  // the share of the severance pay sent to a fund
    {"DF001A96", Form::Percentage},  // the tax rates
    {"DF001A97", Form::Percentage},
    {"DB001462", Form::YearDays},    // seafarers' deduction days
    {"DF001B35", Form::PairMonths},
    {"DF001B36", Form::PairMonths},
    {"DF001B37", Form::PairMonths},
    {"DF001B57", Form::PairMonths},
    {"DF001B58", Form::PairMonths},
    {"DF001B59", Form::PairMonths},
};

// The year whose incomes the file certifies, and its days.
constexpr int kIncomeYear = 2018;
constexpr int kYearDays = 365;

// The element rows of the table by code, each "?" spelled out as a digit, sorted: the
// control looks up every element it comes to.
const ElementForm* NamedForm(std::string_view code) {
  struct Named {
    std::string code;
    const ElementForm* form;
  };
  static const std::vector<Named> kNamed = [] {
    std::vector<Named> named;
    for (const ElementForm& f : kElementForms) {
      if (f.frontField > 0) continue;
      std::vector<std::string> codes{std::string(f.element)};
      for (size_t at = f.element.find('?'); at != std::string_view::npos; at = f.element.find('?', at + 1)) {
        std::vector<std::string> spelled;
        for (const std::string& c : codes) {
          for (char digit = '0'; digit <= '9'; ++digit) spelled.push_back(c.substr(0, at) + digit + c.substr(at + 1));
        }
        codes = std::move(spelled);
      }
      for (std::string& c : codes) named.push_back({std::move(c), &f});
    }
    std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.code < b.code; });
    return named;
  }();
  const auto it = std::lower_bound(kNamed.begin(), kNamed.end(), code,
                                   [](const Named& n, std::string_view c) { return n.code < c; });
  return it != kNamed.end() && it->code == code ? it->form : nullptr;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), Digit); }

// Right-aligned digits: blanks, then at least one digit.
bool RightDigits(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && AllDigits(text.substr(first));
}

// Whether the number reading takes the whole text: blanks around it, an optional sign,
// digits with an optional "." and decimals (at least one digit). `wholeDigits` counts the
// integer digits without leading zeros.
bool ReadsWhole(std::string_view text, size_t& wholeDigits) {
  text = TrimBoth(text);
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const size_t start = at;
  while (at < text.size() && text[at] == '0') ++at;
  const size_t significant = at;
  while (at < text.size() && Digit(text[at])) ++at;
  wholeDigits = at - significant;
  size_t digits = at - start;
  if (at < text.size() && text[at] == '.') {
    ++at;
    const size_t decimals = at;
    while (at < text.size() && Digit(text[at])) ++at;
    digits += at - decimals;
  }
  return digits > 0 && at == text.size();
}

int TwoDigits(std::string_view two) { return (two[0] - '0') * 10 + (two[1] - '0'); }

// The year of a date ddmmyyyy of digits.
int YearOf(std::string_view date) { return static_cast<int>(TextToNumber(date.substr(4, 4))); }

// A day and a month as ggmm: each of 1 or 2 digits, a day the month has in `year`.
bool RealDayMonth(std::string_view day, std::string_view month, int year = kIncomeYear) {
  day = TrimBoth(day);
  month = TrimBoth(month);
  if (!AllDigits(day) || !AllDigits(month) || day.size() > 2 || month.size() > 2) return false;
  return IsRealDate(ZeroFill(day, 2) + ZeroFill(month, 2) + std::to_string(year));
}

// A real date ddmmyyyy whose year is after the income year (the calendar's own rules for
// any year of four digits), which the date check of the record layer does not take.
bool RealDateAfterIncomeYear(std::string_view date) {
  if (date.size() != 8 || !AllDigits(date)) return false;
  const int year = YearOf(date);
  return year > kIncomeYear &&
         recordfiles::IsCalendarDay(TwoDigits(date.substr(0, 2)), TwoDigits(date.substr(2, 2)), year);
}

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A province's two letters and a municipality's code as stored, in either case.
bool ProvinceLetters(std::string_view text) { return text.size() == 2 && Letter(text[0]) && Letter(text[1]); }
bool MunicipalityCode(std::string_view text) {
  return text.size() == 4 && Letter(text[0]) && Digit(text[1]) && Digit(text[2]) && Digit(text[3]);
}

constexpr const char* kNoDate = "data non valida (formato ggmmaaaa)";
const std::string kYearNotTaken = "data non valida: anno fuori dagli anni ammessi (dal " +
                                  std::to_string(recordfiles::kFirstDateYear) + " al " +
                                  std::to_string(recordfiles::kLastDateYear) + ")";
constexpr const char* kNoDayMonth = "data non valida (giorno e mese, ggmm)";
constexpr const char* kNoFebruary29 = "data non valida (giorno e mese, ggmm): il 2018 non ha il 29 febbraio";
constexpr const char* kBornAfter = "data di nascita successiva al 2018, l'anno dei redditi certificati";
constexpr const char* kNoPercentage = "percentuale non valida: da 0 a 100";
constexpr const char* kNoYearDays = "numero di giorni non valido: da 1 a 3 cifre, al massimo 365 (i giorni del 2018)";
constexpr const char* kNoPairMonths =
    "numero di mesi non valido: da 0 a 11 accanto agli anni (dodici mesi sono un anno)";
constexpr const char* kNoProvince =
    "sigla di provincia non valida: due lettere (per esempio RM; EE per l'estero) o vuoto";
constexpr const char* kNoMunicipality = "codice comune non valido: una lettera e tre cifre (per esempio F205) o vuoto";
constexpr const char* kNegativeAmount =
    "importo negativo: il file telematico non porta importi sotto zero, e l'elemento non verrebbe scritto";
constexpr const char* kNegativeNumber =
    "numero negativo: il file telematico non porta numeri sotto zero, e l'elemento non verrebbe scritto";
constexpr const char* kFraction =
    "numero con decimali: l'elemento porta solo numeri interi (per esempio 2 o 2.00), e i decimali andrebbero persi";
constexpr const char* kPlus =
    "il testo non puo' iniziare con \"+\", che nel file segna la continuazione di un elemento";

// Why a date ddmmyyyy is not taken, empty when it is: a day of the calendar in a year the
// dates do not take is told so, and a birth date (`birth`) after the income year as such.
std::string DateFault(std::string_view date, bool birth) {
  if (birth && RealDateAfterIncomeYear(date)) return kBornAfter;
  if (IsRealDate(date)) return {};
  const bool calendarDay =
      date.size() == 8 && AllDigits(date) &&
      recordfiles::IsCalendarDay(TwoDigits(date.substr(0, 2)), TwoDigits(date.substr(2, 2)), YearOf(date));
  return calendarDay ? kYearNotTaken : kNoDate;
}

// Whether a number the reading takes whole has decimals other than zeros.
bool HasFraction(std::string_view number) {
  const size_t point = number.find('.');
  return point != std::string_view::npos &&
         TrimBoth(number.substr(point + 1)).find_first_not_of('0') != std::string_view::npos;
}

// The record layer's text of a wrong code, with its alignment blanks taken out.
std::string TaxCodeWhy(std::string_view fault) {
  std::string why = "codice fiscale non valido: ";
  for (char c : TrimBoth(fault)) {
    if (c != ' ' || why.back() != ' ') why += c;
  }
  return why;
}

// The report names a wrong check as the check character or digit it is.
constexpr recordfiles::CheckWording kNamedCheck = recordfiles::CheckWording::kNamed;

// What is wrong with a code in capitals as a fiscal code of 16 characters or a number of
// 11 digits, each with its check character or digit; empty when it is sound.
std::string FiscalCodeOrVatNumberFault(std::string_view capitals) {
  if (capitals.size() == 16) return recordfiles::FiscalCodeFault(capitals, kNamedCheck);
  if (capitals.size() == 11) return recordfiles::VatNumberFault(capitals, kNamedCheck);
  return "deve avere 16 caratteri (o 11 cifre)";
}

// A fiscal code as the record layer checks it: 16 characters with their check character,
// or an 11-digit number with its check digit. Empty when valid, else why not. A code the
// record may carry empty passes when it is blank. The code is checked in capitals, as the
// file carries it: a check character computed over small letters does not pass.
std::string TaxCodeFault(std::string_view stored, bool blankPasses) {
  const std::string capitals = recordfiles::AsciiCapitals(TrimBoth(stored));
  const std::string_view code = capitals;
  if (blankPasses && code.empty()) return {};
  if (!blankPasses && (code.empty() || code == "0")) return "codice fiscale mancante";
  const std::string fault = FiscalCodeOrVatNumberFault(code);
  return fault.empty() ? fault : TaxCodeWhy(fault);
}

// Front-page field 11, the fiscal code of the representative's company or entity: blank or
// all zeros for none (sent as eleven zeros), else a number of 11 digits with its check digit.
std::string CompanyCodeFault(std::string_view stored) {
  const std::string_view code = TrimBoth(stored);
  if (code.find_first_not_of('0') == std::string_view::npos) return {};
  if (code.size() != 11 || !AllDigits(code)) {
    return "codice fiscale non valido: deve avere 11 cifre (vuoto o tutti zeri senza societa' o ente)";
  }
  const std::string fault = recordfiles::VatNumberFault(code, kNamedCheck);
  return fault.empty() ? fault : TaxCodeWhy(fault);
}

// Why `value` holds a byte the file cannot carry, named by its first such byte; empty when
// it holds none.
std::string ByteReason(std::string_view value, std::string_view stored = {}) {
  for (size_t i = 0; i < value.size(); ++i) {
    if (!IsTransmittableByte(value[i])) {
      // The byte as stored: the run holds the front page upper-cased.
      const auto byte = static_cast<unsigned char>(i < stored.size() ? stored[i] : value[i]);
      return std::string(byte < 32 || byte == 127 ? "carattere di controllo" : "lettera accentata o simbolo") +
             " (codice " + std::to_string(byte) + ") non ammesso nel file telematico";
    }
  }
  return {};
}

// The producer's code of record B as the run sends it (the first line of codprod.ute,
// blank-filled to 16): blank, or a fiscal code of 16 characters or 11 digits from its
// first position, with its check character or digit, checked in capitals. A byte the
// file cannot carry is refused first, then a code after a blank (sent as it is, the blank
// would be part of it). Every refusal says how to mend the file.
std::string ProducerCodeFault(std::string_view sent) {
  std::string why = ByteReason(sent);
  if (why.empty()) {
    const std::string capitals = recordfiles::AsciiCapitals(TrimRight(sent));
    if (capitals.empty()) return {};
    const std::string fault = capitals[0] == ' ' ? "inizia con uno spazio, che non fa parte del codice"
                                                 : FiscalCodeOrVatNumberFault(capitals);
    if (fault.empty()) return fault;
    why = TaxCodeWhy(fault);
  }
  return why + "; scrivere nella prima riga di " + std::string(kProducerTaxCodePath) +
         " il codice fiscale (16 caratteri) o la partita IVA (11 cifre) del produttore del programma, oppure "
         "svuotare il file";
}

// Whether `value` is one of the values of `list`, each followed by '|'.
bool Listed(std::string_view list, std::string_view value) {
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('|', at);
    if (list.substr(at, end - at) == value) return true;
    at = end == std::string_view::npos ? list.size() : end + 1;
  }
  return false;
}

// Why a number is not of an amount's or whole number's form, for an element row: a stored
// value the reading would not take whole, a negative one (the element has no sign: it would
// not be written, and the number would go missing without a word), or one the element
// cannot hold. `composed` is the text the composition read (a severance part limited to the
// amount due is not the stored one). `negative`: the text refusing a number below zero, or
// null where the caller bounds the number itself.
std::string NumberFault(std::string_view stored, std::string_view composed, size_t maxDigits, bool due,
                        const char* value, const char* negative) {
  if (TrimBoth(stored).empty()) return {};
  size_t wholeDigits = 0;
  if (!ReadsWhole(stored, wholeDigits)) {
    return "non e' un numero leggibile per intero (cifre, segno e punto decimale; non lettere, virgole, spazi "
           "interni o esponenti)";
  }
  if (negative != nullptr && TextToNumber(stored) < 0) return negative;
  if (wholeDigits > maxDigits || (due && value == nullptr && TextToNumber(composed) > 0)) {
    return "il numero ha piu' cifre intere delle " + std::to_string(maxDigits) + " che l'elemento contiene";
  }
  return {};
}

// Why an element row's value is not of its form: `stored` is the source as stored, `next`
// the field after it (a day and month), `composed` the source as the composition read it,
// `due` whether the row's condition held and `value` the 16 characters composed, if any.
std::string RowFault(const ElementForm& form, std::string_view stored, std::string_view next,
                     std::string_view composed, bool due, const char* value) {
  const std::string_view trimmed = TrimBoth(stored);
  switch (form.form) {
    case Form::Text:
      return {};
    case Form::Amount:
      return NumberFault(stored, composed, 13, due, value, kNegativeAmount);
    case Form::WholeNumber: {
      // The element carries the whole part only: a fraction would be dropped.
      std::string why = NumberFault(stored, composed, 16, due, value, kNegativeNumber);
      return why.empty() && HasFraction(stored) ? kFraction : why;
    }
    case Form::DayCount:
      if (trimmed.empty()) return {};
      if (!AllDigits(trimmed) || (trimmed.size() > 3 && TextToNumber(trimmed) <= kYearDays)) {
        return "numero di giorni non valido: da 1 a 3 cifre (oltre 365 vale 365)";
      }
      return {};
    case Form::Digits: {
      const auto w = static_cast<size_t>(form.width);
      if (!trimmed.empty() && !(AllDigits(trimmed) && trimmed.size() <= w)) {
        return "codice non valido: da 1 a " + std::to_string(form.width) + " cifre";
      }
      // A code sent as stored keeps a blank that follows its digits.
      if (due && value != nullptr && !RightDigits(std::string_view(value + kValueLength - w, w))) {
        return "codice non valido: le cifre vanno allineate a destra (per esempio " +
               std::string(w - trimmed.size(), '0') + std::string(trimmed) + ")";
      }
      return {};
    }
    case Form::Months:
      if (trimmed.empty() || (AllDigits(trimmed) && trimmed.size() <= 2 && TextToNumber(trimmed) <= 12)) return {};
      return "numero di mesi non valido: da 1 a 12";
    case Form::PairMonths:
      if (trimmed.empty() || (AllDigits(trimmed) && trimmed.size() <= 2 && TextToNumber(trimmed) <= 11)) return {};
      return kNoPairMonths;
    case Form::YearDays:
      if (trimmed.empty() || (AllDigits(trimmed) && trimmed.size() <= 3 && TextToNumber(trimmed) <= kYearDays)) {
        return {};
      }
      return kNoYearDays;
    case Form::Percentage: {
      std::string why = NumberFault(stored, composed, 13, due, value, nullptr);
      if (!why.empty() || trimmed.empty()) return why;
      const double share = TextToNumber(stored);
      return share >= 0 && share <= 100 ? std::string() : kNoPercentage;
    }
    case Form::DayMonth:
      // Composed only when the first field reads above 0.
      if (value == nullptr) return trimmed.empty() || AllDigits(trimmed) ? std::string() : kNoDayMonth;
      if (RealDayMonth(stored, next)) return {};
      // A day and month that only a leap year has.
      return RealDayMonth(stored, next, 2000) ? kNoFebruary29 : kNoDayMonth;
    case Form::Date:
    case Form::BirthDate:
      if (!due || (form.blankPasses && trimmed.empty())) return {};
      return DateFault(stored, form.form == Form::BirthDate);
    case Form::Province:
      return trimmed.empty() || ProvinceLetters(stored) ? std::string() : kNoProvince;
    case Form::Municipality:
      return trimmed.empty() || MunicipalityCode(stored) ? std::string() : kNoMunicipality;
    case Form::TaxCode:
      return TaxCodeFault(stored, form.blankPasses);
    case Form::Listed:
      if (Listed(form.allowed, stored)) return {};
      return std::string("valore non ammesso: valori ammessi ") + form.values;
    case Form::RequiredName:
      // Nor a first piece of blanks before the name.
      if (trimmed.empty() || (value != nullptr && std::all_of(value, value + kValueLength, [](char c) { return c == ' '; }))) {
        return "dato obbligatorio mancante";
      }
      [[fallthrough]];
    case Form::LongText:
      if (due && value != nullptr && value[0] == '+') return kPlus;
      return {};
  }
  return {};
}

bool HasUntransmittable(std::string_view value) {
  return std::any_of(value.begin(), value.end(), [](char c) { return !IsTransmittableByte(c); });
}

std::string Shown(std::string_view value) { return "\"" + ShownBare(value) + "\""; }

// The front-page fields the file carries.
constexpr int kCarried[] = {3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 19, 20, 21, 22, 26,
                            27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 38, 39, 41, 42, 43};

bool IsCarried(int field) { return std::find(std::begin(kCarried), std::end(kCarried), field) != std::end(kCarried); }

constexpr size_t kCutEnd = 5259;  // positions 1-5259: the mark, fields 1-500 and x1-x103

// Takes the records composed for the control and keeps nothing.
class NoSink : public RecordSink {
 public:
  bool Put(long, std::string_view) override { return true; }
};

// The amount rows of the tables whose form is narrower than an amount's.
std::span<const ElementRow* const> BoundedAmountRows() {
  static const std::vector<const ElementRow*> kRows = [] {
    std::vector<const ElementRow*> rows;
    for (const auto& table : {RecordDRows(), RecordGRows()}) {
      for (const ElementRow* r : table) {
        if (r->encoding == Encoding::Amount && FormOfRow(*r).form != Form::Amount) rows.push_back(r);
      }
    }
    return rows;
  }();
  return kRows;
}

// A front-page field as a problem line names it: with the element of record D that carries
// it, when one does (record D is in every file).
std::string FrontFieldLabel(int field) {
  std::string label = "campo " + std::to_string(field);
  for (const ElementRow* r : RecordDRows()) {
    if (r->source == Source::Front && r->index == field) return label + " " + std::string(r->code);
  }
  return label;
}

std::string FieldLabel(Source source, int index) {
  return std::string(source == Source::Extra ? "x" : "") + std::to_string(index);
}

}  // namespace

std::vector<ElementForm> ElementFormTable() { return {std::begin(kElementForms), std::end(kElementForms)}; }

ElementForm FormOfRow(const ElementRow& row) {
  if (const ElementForm* named = NamedForm(row.code)) return *named;
  // The form an element's encoding gives; the other encodings are texts.
  static constexpr std::pair<Encoding, Form> kEncodingForms[] = {
      {Encoding::Amount, Form::Amount},     {Encoding::WholeNumber, Form::WholeNumber},
      {Encoding::DayCount, Form::DayCount}, {Encoding::TaxCode, Form::TaxCode},
      {Encoding::ZeroFilled, Form::Digits}, {Encoding::LongText, Form::LongText},
      {Encoding::TrimmedLongText, Form::LongText},
  };
  ElementForm form{row.code};
  for (const auto& [encoding, f] : kEncodingForms) {
    if (encoding == row.encoding) form.form = f;
  }
  if (form.form == Form::Digits) form.width = row.width;
  return form;
}

std::string ComposedValueFault(std::string_view code, std::string_view value, bool continuation) {
  if (value.size() != static_cast<size_t>(kValueLength)) return "valore di lunghezza errata";
  if (HasUntransmittable(value)) return "carattere non ammesso";
  // The element's row: the tables', or the dependants' by their code.
  static const std::vector<const ElementRow*> kRows = [] {
    std::vector<const ElementRow*> rows = RecordDRows();
    for (const ElementRow* r : RecordGRows()) rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(), [](const ElementRow* a, const ElementRow* b) { return a->code < b->code; });
    return rows;
  }();
  ElementRow row{code};
  const auto it = std::lower_bound(kRows.begin(), kRows.end(), code,
                                   [](const ElementRow* r, std::string_view c) { return r->code < c; });
  const bool found = it != kRows.end() && (*it)->code == code;
  if (found) row = **it;
  if (!found && code.size() == 8 && code.substr(0, 3) == "DB6") {
    const std::string_view suffix = code.substr(5);
    row.encoding = suffix == "004" ? Encoding::TaxCode : suffix == "A07" || code == "DB610001" ? Encoding::Amount
                                                                                                : Encoding::Text;
  }
  const ElementForm form = FormOfRow(row);
  const std::string_view head = value.substr(0, 13);
  auto blanks = [](std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; };
  // A code of `width` characters that `fits`, then blanks, in capitals as the file carries it.
  const auto codeInCapitals = [&](size_t width, bool (*fits)(std::string_view)) {
    return fits(value.substr(0, width)) && AsciiCapitals(value) == value && blanks(value.substr(width));
  };
  switch (form.form) {
    case Form::Text:
      return {};
    case Form::Amount:
    case Form::Percentage:
      if ((head == "0000000000000" || RightDigits(head)) && value[13] == ',' && AllDigits(value.substr(14)) &&
          ValueCents(value) >= 0 && (form.form == Form::Amount || ValueCents(value) <= 100 * 100 /* 100% */)) {
        return {};
      }
      return form.form == Form::Amount ? "importo non valido" : "percentuale non valida";
    case Form::WholeNumber:
      // Only a number above 0 is sent: a blank value is none.
      return RightDigits(value) ? std::string() : "numero non valido";
    case Form::DayCount:
    case Form::YearDays:
      return blanks(head) && AllDigits(value.substr(13)) && TextToNumber(value) >= 1 && TextToNumber(value) <= kYearDays
                 ? std::string()
                 : "numero di giorni non valido";
    case Form::Digits: {
      const auto w = static_cast<size_t>(form.width);
      return blanks(value.substr(0, 16 - w)) && RightDigits(value.substr(16 - w)) ? std::string() : "codice non valido";
    }
    case Form::Months:
    case Form::PairMonths:
      return blanks(value.substr(0, 14)) && AllDigits(value.substr(14)) &&
                     TwoDigits(value.substr(14)) <= (form.form == Form::Months ? 12 : 11)
                 ? std::string()
                 : "numero di mesi non valido";
    case Form::DayMonth:
      return blanks(value.substr(0, 12)) && RealDayMonth(value.substr(12, 2), value.substr(14, 2))
                 ? std::string()
                 : "data non valida";
    case Form::Date:
    case Form::BirthDate:
      if (form.form == Form::Date && blanks(value)) return {};
      return blanks(value.substr(0, 8)) ? DateFault(value.substr(8), form.form == Form::BirthDate) : kNoDate;
    case Form::Province:
      return blanks(value) || codeInCapitals(2, ProvinceLetters) ? std::string() : "sigla di provincia non valida";
    case Form::Municipality:
      return blanks(value) || codeInCapitals(4, MunicipalityCode) ? std::string() : "codice comune non valido";
    case Form::TaxCode: {
      const std::string_view code16 = TrimRight(value);
      // The record layer's checks without their message box, on capitals and digits only.
      const bool valid = std::none_of(code16.begin(), code16.end(), [](char c) { return AsciiCapital(c) != c; }) &&
                         ((code16.size() == 16 && FiscalCodeFault(code16).empty()) ||
                          (code16.size() == 11 && VatNumberFault(code16).empty()));
      return valid ? std::string() : "codice fiscale non valido";
    }
    case Form::Listed:
      // A mark's flag stands for its value; a code is sent as it is.
      return row.encoding == Encoding::Flag || Listed(form.allowed, TrimRight(value)) ? std::string()
                                                                                     : "valore non ammesso";
    case Form::RequiredName:
      if (!continuation && blanks(value)) return "dato obbligatorio mancante";
      [[fallthrough]];
    case Form::LongText:
      return !continuation && value[0] == '+' ? kPlus : std::string();
  }
  return {};
}

std::string ShownBare(std::string_view value) {
  std::string shown;
  for (char c : TrimRight(value)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += '<';
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
      shown += '>';
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string_view EmployeeFieldAt(std::string_view record, int index) {
  return CutField(record, employee::FindEmployeeField(index)->position, employee::EmployeeFieldWidth(index));
}

// Sees the element rows the control's composition comes to and checks each against its
// form. The front page's elements are checked once, in the front page's pass.
class PreWriteChecks::Watch : public CompositionWatch {
 public:
  Watch(PreWriteChecks& checks, FrontFields& front) : checks_(checks), composed_(front), stored_(front) {
    composed_.watch = this;
  }

  bool SeesPlainAmount(const ElementRow& row) const override {
    const std::span<const ElementRow* const> bounded = BoundedAmountRows();
    return std::find(bounded.begin(), bounded.end(), &row) != bounded.end();
  }

  // The front page: its rows of records C and D.
  void Front(const std::string& where) {
    where_ = where;
    frontPass_ = true;
    std::vector<std::string> noFields, noExtras;
    ElementSources sources{noFields, noExtras, composed_.front};
    sources.watch = this;
    TelematicWriter writer(sink_);
    ReportTotals totals{};
    reported_.clear();
    if (composed_.front[16] == "X") {
      writer.BeginElementRecord(CHeader(composed_.front));
      AppendElementsC(writer, composed_.front, this);
    }
    writer.BeginElementRecord(DHeader(composed_.front, "", 1, "", "", 'N'));
    for (const ElementRow* row : RecordDRows()) {
      if (row->source == Source::Front) EmitElement(*row, sources, writer, totals);
    }
    frontPass_ = false;
  }

  // One employee: its records D and, but in an annulment, G.
  void Employee(std::string where, std::string_view record, char kind) {
    where_ = std::move(where);
    composed_.SetRecord(record);
    stored_.SetRecord(record);
    TelematicWriter writer(sink_);
    ReportTotals totals{};
    std::string letter;
    EmployeeExport e{writer, composed_, totals, kind, 1, letter};
    writer.BeginElementRecord(DHeader(composed_.front, "", 1, "", "", kind));
    AppendElementsD(e);
    if (kind == 'A') return;
    writer.BeginElementRecord(GHeader(composed_.front, "", 1));
    AppendElementsG(e);
  }

  void Row(const ElementRow& row, bool due, const char* value) override {
    if ((row.source == Source::Front) != frontPass_) return;
    const ElementForm& form = FormOf(row);
    if (form.form == Form::Text) return;
    const std::string_view stored = stored_.Get(row.source, row.index);
    const std::string_view next =
        form.form == Form::DayMonth ? stored_.Get(row.source, row.index + 1) : std::string_view();
    // A byte the file cannot carry is listed once, by the byte check.
    if (HasUntransmittable(stored) || HasUntransmittable(next)) return;
    const std::string_view composed = composed_.Get(row.source, row.index);
    const std::string why = RowFault(form, stored, next, composed, due, value);
    if (why.empty()) return;
    // A front-page field that records C and D both carry is listed once.
    if (frontPass_) {
      if (std::find(reported_.begin(), reported_.end(), row.index) != reported_.end()) return;
      reported_.push_back(row.index);
    }
    std::string field = form.form == Form::DayMonth
                            ? "campi " + FieldLabel(row.source, row.index) + " e " + FieldLabel(row.source, row.index + 1)
                            : "campo " + FieldLabel(row.source, row.index);
    field += " " + std::string(*form.name != '\0' ? std::string_view(form.name) : row.code);
    checks_.Add(where_, field, std::string(stored) + std::string(next), why);
  }

 private:
  // The form of a row: of the tables' rows looked up by where the row is, as the control
  // comes to every row of every employee; of a row composed by code, made from it.
  const ElementForm& FormOf(const ElementRow& row) {
    using Entry = std::pair<const ElementRow*, ElementForm>;
    static const std::vector<Entry> kForms = [] {
      std::vector<Entry> forms;
      for (const auto& rows : {RecordDRows(), RecordGRows()}) {
        for (const ElementRow* r : rows) forms.emplace_back(r, FormOfRow(*r));
      }
      std::sort(forms.begin(), forms.end(),
                [](const Entry& a, const Entry& b) { return std::less<const ElementRow*>()(a.first, b.first); });
      return forms;
    }();
    const auto it = std::lower_bound(kForms.begin(), kForms.end(), &row, [](const Entry& e, const ElementRow* r) {
      return std::less<const ElementRow*>()(e.first, r);
    });
    if (it != kForms.end() && it->first == &row) return it->second;
    scratchForm_ = FormOfRow(row);
    return scratchForm_;
  }

  PreWriteChecks& checks_;
  NoSink sink_;
  ElementSources composed_;  // the composition's, with its replacements
  ElementSources stored_;    // the record as stored (the same front page)
  std::string where_;
  bool frontPass_ = false;
  std::vector<int> reported_;  // the front-page fields listed
  ElementForm scratchForm_;
};

PreWriteChecks::PreWriteChecks() : watch_(std::make_unique<Watch>(*this, front_)) {}
PreWriteChecks::~PreWriteChecks() = default;

void PreWriteChecks::Front(const FrontFields& front, bool intermediary, std::string_view producerTaxCode,
                           std::string_view storedRecord) {
  const std::string where = "Frontespizio";
  front_ = front;
  const bool company = front[2] != "D";
  const bool sectionB = front[16] == "X" && front[33] == "B";  // record C carries CT003001
  // The front page's rows of the table, each where the file carries its field.
  for (const ElementForm& f : kElementForms) {
    if (f.frontField == 0) continue;
    if ((f.carried == Carried::ByCompany && !company) || (f.carried == Carried::WithQuadroCt && front[16] != "X") ||
        (f.carried == Carried::WithIntermediary && !intermediary)) {
      continue;
    }
    ElementForm form = f;
    const std::string& value = front[static_cast<size_t>(f.frontField)];
    // A representative's code is required with a role (without one the cut has blanked
    // it); a company's code is a number of 11 digits, or none.
    if (f.frontField == 9) form.blankPasses = front[10] == "00";
    // A byte the file cannot carry is listed once, by the byte check.
    if (IsCarried(f.frontField) && HasUntransmittable(value)) continue;
    if (std::string why =
            f.frontField == 11 ? CompanyCodeFault(value) : RowFault(form, value, {}, value, true, nullptr);
        !why.empty()) {
      std::string name(f.element);
      if (f.frontField == 20 && sectionB) name.insert(name.size() - 1, ", CT003001");
      Add(where, "campo " + std::to_string(f.frontField) + " " + name, value, why);
    }
  }
  // The front-page fields the file carries, and the producer's code of record B.
  for (int n : kCarried) {
    const std::string& value = front[static_cast<size_t>(n)];
    const FieldPlace place = FrontFieldPlace(n);
    const std::string_view stored =
        static_cast<size_t>(place.position - 1) < storedRecord.size()
            ? storedRecord.substr(static_cast<size_t>(place.position - 1), static_cast<size_t>(place.width))
            : std::string_view();
    if (std::string why = ByteReason(value, stored); !why.empty()) {
      Add(where, FrontFieldLabel(n), stored.empty() ? std::string_view(value) : stored, why);
    }
  }
  if (const std::string why = ProducerCodeFault(producerTaxCode); !why.empty()) {
    Add("Installazione", "codice fiscale del produttore (codprod.ute)", producerTaxCode, why);
  }
  // The front page's elements of records C and D.
  watch_->Front(where);
}

void PreWriteChecks::Employee(long number, std::string_view record) {
  using employee::EmployeeField;
  auto text = [&](int index) { return EmployeeFieldAt(record, index); };
  // Where a problem is.
  const std::string surname = ShownBare(text(2));
  const std::string where = "Dipendente record " + std::to_string(number) + " (" + ShownBare(text(1)) +
                            (surname.empty() ? "" : " " + surname) + ")";
  watch_->Employee(where, record, kind_);

  // Every field of the builder's cut: a quick look at the whole stretch first.
  const std::string_view stretch = record.substr(0, std::min<size_t>(record.size(), kCutEnd));
  unsigned char outside = 0;
  for (size_t i = 1; i < stretch.size(); ++i) {
    // Below 32 or above 126: outside 0..94 once 32 is taken off.
    outside |= static_cast<unsigned char>(static_cast<unsigned char>(stretch[i]) - 32u) > 94u;
  }
  if (outside == 0) return;
  for (const EmployeeField& f : employee::EmployeeFieldTable()) {
    if (f.extra && f.index > kLastExportedExtraField) continue;
    const std::string_view value = CutField(record, f.position, f.width);
    if (std::string why = ByteReason(value); !why.empty()) {
      std::string field = std::string("campo ") + (f.extra ? "x" : "") + std::to_string(f.index);
      if (!f.element.empty() && f.element.size() == 8) field += " " + std::string(f.element);
      Add(where, field, value, why);
    }
  }
}

void PreWriteChecks::Add(const std::string& where, const std::string& field, std::string_view value,
                         const std::string& why) {
  problems_.push_back(where + ", " + field + " = " + Shown(value) + ": " + why);
}

std::vector<std::string> EmployeeRecordProblems(long number, std::string_view record) {
  PreWriteChecks checks;
  checks.Employee(number, record);
  return checks.Problems();
}

std::vector<std::string> FrontPageProblems(const FrontFields& front, bool intermediary,
                                           std::string_view producerTaxCode, std::string_view storedRecord) {
  PreWriteChecks checks;
  checks.Front(front, intermediary, producerTaxCode, storedRecord);
  return checks.Problems();
}

}  // namespace telematic
