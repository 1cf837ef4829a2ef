// The run's control of what the file will hold: a stored value that its element would not
// take stops the run with a line naming the field and the element, and no file is written;
// a good value of the same form is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "employee/employee_record.h"
#include "platform/codepage/codepage.h"
#include "telematic/build.h"
#include "telematic/control.h"
#include "telematic/employee_records.h"
#include "telematic_fixture.h"

using namespace recordfiles;

namespace telematic {
namespace {

using telematic_test::kDati;

// A field of an employee record: its number, "x" and its number for an extra field.
struct Field {
  // A plain number such as "22" is looked up among the ordinary employee fields and "x17" among
  // the extra ones. The text after the "x" goes to std::stoi, so it must begin with digits: an
  // empty name makes stoi throw.
  std::string name;
  // The text as it is typed, without padding. An empty value blanks the field, as the cases for a
  // missing surname or sex need.
  std::string value;
};

// Overwrites one fixed-width field in place, so that a test can start from a good record and spoil
// just the value it is about. The pointer from the lookup is used without a check: name a field
// that the tables hold. Calls run in the order given, so a later one for the same field replaces
// the earlier.
void Put(std::string& record, const Field& f) {
  const bool extra = f.name[0] == 'x';
  const int n = std::stoi(extra ? f.name.substr(1) : f.name);
  const employee::EmployeeField* field = extra ? employee::FindExtraEmployeeField(n) : employee::FindEmployeeField(n);
  std::string value = f.value;
  // Values are left-aligned: "7" in a field two characters wide is stored as "7 ". A value longer
  // than the field loses its tail here without notice, so a case must fit the width, or the run
  // would see something other than what its expected line quotes.
  value.resize(static_cast<size_t>(field->width), ' ');
  // Field positions count from 1, so position 1 is offset 0. As many bytes are put in as are taken
  // out, which keeps the record's length and the places of the fields after it.
  record.replace(static_cast<size_t>(field->position - 1), value.size(), value);
}

// Builds a complete set on disk, runs the real build over it and lets the tests look at the
// result, the files left behind and the message boxes logged. The files and the log are shared by
// the runs of one test, so Run clears them before each build.
class TelematicControl : public telematic_test::TelematicFixture {
 public:
  // The base fixture is set up before its context is changed. The code "7" agrees with the 7 given
  // to WriteSet and with the names TCU7 and DCU7 that the tests write and read.
  void SetUp() override {
    TelematicFixture::SetUp();
    Context().currentCuCode = "7";
  }

  // The good record the cases start from: its fiscal code has the right check character, its birth
  // date agrees with the code and field 22 holds an amount. With one change made to it, a refusal
  // can be put down to that change.
  static std::string Rossi() {
    std::string r = Employee("RSSMRA80A01H501U", "ROSSI", "01011980");
    Put(r, {"22", "25000.50"});
    return r;
  }

  // A run of kind N over the set with the front page changed by `front`, the window's
  // commitment box `box8`, and employees.
  BuildResult Run(const std::map<int, std::string>& front, const std::vector<std::string>& employees,
                  const std::string& box8 = "", const std::string& producer = NormalSupply().producerTaxCode) {
    // The output of an earlier run goes first. Otherwise a refused case would find the file of the
    // good case before it, and the check that no file exists would fail for the wrong reason; an
    // old report could likewise pass for the new one.
    std::filesystem::remove(root_ / (kDati + "TCU7.019"));
    std::filesystem::remove(root_ / (kDati + "reptel_TCU7.txt"));
    std::map<int, std::string> changes = front;
    // Field 14 gets the number of employees, "2" for two records. Since emplace keeps a key that
    // is already there, a caller that gives field 14 in `front` keeps its own value.
    changes.emplace(14, std::to_string(employees.size()));
    WriteSet(7, Front(changes), "$1  50");
    std::string all;
    // Records follow one another with no separator, which works because Put leaves their length
    // unchanged.
    for (const std::string& e : employees) all += e;
    Write(kDati + "DCU7.018", all);
    // Starts from the inputs of a normal supply and replaces just the commitment box and the
    // producer's code, so the other inputs stay the same from case to case.
    BuildInputs in = NormalSupply();
    in.box[8] = box8;
    in.producerTaxCode = producer;
    // Cleared right before the build, so the log holds the boxes of this build alone and a test
    // can count them.
    boxes_->log.clear();
    return BuildTelematicFile(in);
  }

  // Looks for the Italian word "regolarmente" in the boxes of the last run. After a refusal the
  // tests require false: the user must not be told that things went regularly when no file was
  // written.
  bool SaidRegularly() {
    for (const auto& box : boxes_->log) {
      if (box.prompt.find("regolarmente") != std::string::npos) return true;
    }
    return false;
  }
};

// The opening of a report line for the unchanged record: its place in the file, fiscal code and
// surname. A case that changes the code or the surname changes this opening too, and so writes its
// expected line in full.
const std::string kRossi = "Dipendente record 1 (RSSMRA80A01H501U ROSSI), ";
const std::string kFront = "Frontespizio, ";
// This and the constants below are the exact wording expected after the colon of a report line.
// The tests compare whole lines, so a change of wording in the control has to be made here as
// well.
const std::string kNotNumber =
    "non e' un numero leggibile per intero (cifre, segno e punto decimale; non lettere, virgole, spazi interni o "
    "esponenti)";
// Too many days are not an error for this form: "400" is sent as 365. What is refused is text that
// is not one to three digits, such as "12A" or "1.5". Compare kYearDays, where 366 is refused.
const std::string kDays = "numero di giorni non valido: da 1 a 3 cifre (oltre 365 vale 365)";
// For months that stand alone, where 12 is a full year and allowed. Months beside a number of
// years have their own limit, in kPairMonths.
const std::string kMonths = "numero di mesi non valido: da 1 a 12";
const std::string kDate = "data non valida (formato ggmmaaaa)";
const std::string kDayMonth = "data non valida (giorno e mese, ggmm)";
// Applies to the first character only: "+ROSSI" is refused, while "ROSSI+BIANCHI" is written as it
// stands. A receiver would join a value that begins with "+" to the element before it.
const std::string kPlus = "il testo non puo' iniziare con \"+\", che nel file segna la continuazione di un elemento";
const std::string kMissing = "dato obbligatorio mancante";
// The limit is part of the wording: Digits(2) ends in "da 1 a 2 cifre".
std::string Digits(int w) { return "codice non valido: da 1 a " + std::to_string(w) + " cifre"; }
// Takes the allowed values as text, with their explanations, and puts the common opening before
// them.
std::string Listed(const std::string& values) { return "valore non ammesso: valori ammessi " + values; }
const std::string kSex = Listed("M (maschile) o F (femminile)");
// Both ends are allowed: 100 is written as "100,00" and 100.5 is refused. A share below zero, such
// as -5, gets this message too and not the one for negative amounts.
const std::string kPercentage = "percentuale non valida: da 0 a 100";
// For field 216, which has a hard limit: 365 passes and 366 is refused, not cut down to 365.
const std::string kYearDays = "numero di giorni non valido: da 1 a 3 cifre, al massimo 365 (i giorni del 2018)";
// Here 11 is the highest value and 12 is refused, since twelve months belong in the years field
// next to it.
const std::string kPairMonths = "numero di mesi non valido: da 0 a 11 accanto agli anni (dodici mesi sono un anno)";
const std::string kBornAfter = "data di nascita successiva al 2018, l'anno dei redditi certificati";
// Built from kDayMonth, which therefore has to stay above it: constants of one source file that
// are initialized at run time are set up in the order of their definitions. The same goes for the
// constants that call Listed.
const std::string kFebruary29 = kDayMonth + ": il 2018 non ha il 29 febbraio";
const std::string kProvince = "sigla di provincia non valida: due lettere (per esempio RM; EE per l'estero) o vuoto";
const std::string kMunicipality = "codice comune non valido: una lettera e tre cifre (per esempio F205) o vuoto";
// Negative values have two wordings, this one for amounts and the next for whole numbers: "-50" in
// field 22 gets this one, "-42" in field 138 the other.
const std::string kNegative =
    "importo negativo: il file telematico non porta importi sotto zero, e l'elemento non verrebbe scritto";
const std::string kNegativeNumber =
    "numero negativo: il file telematico non porta numeri sotto zero, e l'elemento non verrebbe scritto";
// It is the value of the decimals that counts, not the presence of a point: "2.00" and "5." are
// sent as 2 and 5, while "2.01" and ".5" are refused.
const std::string kFraction =
    "numero con decimali: l'elemento porta solo numeri interi (per esempio 2 o 2.00), e i decimali andrebbero persi";
// For a day that exists in the calendar but lies in a year outside the range: 31121899 and
// 01012100 get this line, 01011900 and 31122099 pass. A day that does not exist gets kDate,
// whatever its year.
const std::string kYearNotTaken = "data non valida: anno fuori dagli anni ammessi (dal 1900 al 2099)";
// G is the check character of VRDLGU75C12F205, so this line fits the cases that use that code with
// another last character.
const std::string kWrongCheckG = "codice fiscale non valido: Codice errato: il carattere di controllo e' G";
// The code in the message is the byte in decimal: 200 is the \xC8 that the cases store.
const std::string kAccented = "lettera accentata o simbolo (codice 200) non ammesso nel file telematico";
// A run of n blanks: B(16) is an empty element value, and longer runs stand for the blank
// stretches of record B.
std::string B(size_t n) { return std::string(n, ' '); }
const std::string kSupplier =
    Listed("01 (soggetto che invia le proprie comunicazioni) o 10 (intermediario); si indica in Tipo Fornitore, "
           "pagina 2 del frontespizio");

// One stored value, and what the run makes of it: the one line of the check report that
// refuses it, or the element (code and value) the file carries.
struct StoredCase {
  // Printed by SCOPED_TRACE when a check fails, so it should tell the cases apart. The table fills
  // these members by position, so a new member belongs at the end and needs a default, or the
  // existing rows would shift or lose their meaning.
  std::string label;
  std::vector<Field> employee;         // changes to the employee's record
  std::map<int, std::string> front;    // changes to the front page
  std::string line;                    // the refusal; empty when the set is written
  // Searched for anywhere in the file. When a good case leaves it empty, the test compares the
  // size of the file with that of the unchanged set instead.
  std::string element = "";            // when written: code and value, 24 characters (or
                                       // bytes of record B)
  std::string box8 = "";
  // Record B's producer's code.
  std::string producer = telematic_test::TelematicFixture::NormalSupply().producerTaxCode;
  // When given, the text of codprod.ute, which the run then reads the producer's code from.
  const char* codprod = nullptr;
};

// What in the element records of a written file the receiver would refuse: an element value
// not of its element's form, or a D or G header whose employee code is not the one DA002001
// carries. `types` names the records read: a C record only when its front page has no coded
// value sent other than stored (the Fisconline mark, stored "X", is sent as "1");
// `elements` counts the elements read.
std::vector<std::string> FileFaults(const std::string& file, std::string_view types = "DG", int* elements = nullptr) {
  // Walks the file in records of 1900 bytes and hands each element value back to
  // ComposedValueFault, so a value that the control let through is judged again in the form in
  // which it is sent. An empty result means nothing to refuse was found in the record types asked
  // for.
  std::vector<std::string> faults;
  // Kept outside the loop over the records: DA002001 is read in a D record, and the G record that
  // follows is compared with the same code.
  std::string employeeCode;
  // The first byte of a record is its type. A tail shorter than 1900 bytes is not read.
  for (size_t at = 0; at + 1900 <= file.size(); at += 1900) {
    const char type = file[at];
    if (types.find(type) == std::string_view::npos) continue;
    // Starts empty for each record, so the first element of a record is never taken for the
    // continuation of one in the record before.
    std::string last;
    // An element is 8 characters of code and 16 of value, 24 in all, and the first starts at
    // offset 89. Slot 0 has its code at 89 and its value at 97; slot 74 starts at 1865 and ends
    // before 1889, within the record's 1900 bytes.
    for (size_t slot = 0; slot < 75; ++slot) {
      const std::string code = file.substr(at + 89 + 24 * slot, 8), value = file.substr(at + 97 + 24 * slot, 16);
      // Elements fill the slots from the front, so the first blank code ends the record's list.
      if (code == std::string(8, ' ')) break;
      // A text too long for 16 characters is sent as several elements with the same code, the
      // later ones beginning with "+". Repeating the code of the slot before marks a value as such
      // a piece, where the "+" is allowed.
      if (const std::string why = ComposedValueFault(code, value, code == last); !why.empty()) {
        faults.push_back(code + " " + value + ": " + why);
      }
      if (code == "DA002001") employeeCode = value;
      last = code;
      if (elements != nullptr) ++*elements;
    }
    // Done after the slots are read, so a D header is compared with the DA002001 of its own
    // record. Both sides are 16 bytes wide, padding included. A C record has no employee and is
    // left out.
    if (type != 'C' && file.substr(at + 25, 16) != employeeCode) {
      faults.push_back(std::string(1, type) + " header " + file.substr(at + 25, 16) + ", DA002001 " + employeeCode);
    }
  }
  return faults;
}

// Line("22 DB001001", "-50", kNegative) gives the opening of kRossi, then campo 22 DB001001 =
// "-50" and the reason. The value is quoted with its leading blanks, as in " -0.01", but without
// the padding Put adds after it.
std::string Line(const std::string& field, const std::string& value, const std::string& why) {
  return kRossi + "campo " + field + " = \"" + value + "\": " + why;
}
std::string FrontLine(const std::string& field, const std::string& value, const std::string& why) {
  return kFront + "campo " + field + " = \"" + value + "\": " + why;
}
// A refusal of the producer's code: `why`, then how to mend the file.
std::string ProducerRefusal(const std::string& value, const std::string& why) {
  // The line opens with the installation, not with an employee or the front page, because the code
  // belongs to neither. A control byte is shown by its number: the case with a tab expects <09>.
  return "Installazione, codice fiscale del produttore (codprod.ute) = \"" + value + "\": " + why +
         "; scrivere nella prima riga di C:\\tevo\\codprod.ute il codice fiscale (16 caratteri) o la partita IVA (11 "
         "cifre) del produttore del programma, oppure svuotare il file";
}
std::string ProducerLine(const std::string& value, const std::string& why) {
  // For values whose bytes are allowed but which are not a good fiscal code. A byte that the file
  // cannot carry goes to ProducerRefusal directly, without the words about the fiscal code.
  return ProducerRefusal(value, "codice fiscale non valido: " + why);
}

// Goes through a table of stored values, one build for each. A refused value must give exactly one
// report line, no file and one message box; a good one must appear in the file in the form
// expected. Cases for fiscal codes and whole numbers are added to the table by the loops below it.
TEST_F(TelematicControl, EachElementFormRefusesWhatItsElementWouldNotTake) {
  // Some elements are composed only when another field opens their group, so their cases set that
  // field too: 488 or x17 for the severance pay, 295 or 301 for the family. Without it the bad
  // value would never be looked at. Expected elements show their padding: 1234.5 becomes "1234,50"
  // after nine blanks, while 0.005 in field 33 is rounded up to 0,01 and filled with zeros to 16
  // characters.
  std::vector<StoredCase> cases = {
      // Amounts: read whole, at most 13 integer digits.
      {"amount with an exponent", {{"22", "1E13"}}, {}, Line("22 DB001001", "1E13", kNotNumber)},
      {"amount beyond any double", {{"22", "1e308"}}, {}, Line("22 DB001001", "1e308", kNotNumber)},
      {"amount INF", {{"22", "INF"}}, {}, Line("22 DB001001", "INF", kNotNumber)},
      {"amount with a comma", {{"22", "12,50"}}, {}, Line("22 DB001001", "12,50", kNotNumber)},
      {"amount with an inner blank", {{"22", "1 000"}}, {}, Line("22 DB001001", "1 000", kNotNumber)},
      {"amount of a sign only", {{"33", "-"}}, {}, Line("33 DB001021", "-", kNotNumber)},
      {"amount", {{"22", "1234.5"}}, {}, "", "DB001001         1234,50"},
      {"amount with a plus sign", {{"22", "+50"}}, {}, "", "DB001001           50,00"},
      // Negative amounts: no element carries one, and the amount would go missing.
      {"negative income", {{"22", "-50"}}, {}, Line("22 DB001001", "-50", kNegative)},
      {"negative tax", {{"33", " -0.01"}}, {}, Line("33 DB001021", " -0.01", kNegative)},
      {"negative whole number", {{"138", "-42"}}, {}, Line("138 DB001341", "-42", kNegativeNumber)},
      {"negative collaborator's pay, which opens its group", {{"381", "-50"}}, {},
       Line("381 DC001043", "-50", kNegative)},
      {"negative severance pay accrued, which opens its group", {{"488", "-50"}}, {},
       Line("488 DF001839", "-50", kNegative)},
      {"negative severance pay due, which opens its group", {{"x17", "-50"}}, {},
       Line("x17 DF001861", "-50", kNegative)},
      {"severance pay due of letters, which would close its group", {{"x17", "ABC"}}, {},
       Line("x17 DF001861", "ABC", kNotNumber)},
      {"negative amount in a group", {{"488", "1000"}, {"499", "-1"}}, {}, Line("499 DF001846", "-1", kNegative)},
      {"amount with three decimals", {{"33", " 0.005 "}}, {}, "", "DB0010210000000000000,01"},
      {"dependant's share", {{"301", "12"}, {"303", "50%"}}, {}, Line("303 DB602A07", "50%", kNotNumber)},
      // Whole numbers.
      {"whole number with an exponent", {{"138", "1E2"}}, {}, Line("138 DB001341", "1E2", kNotNumber)},
      {"whole number", {{"138", "42"}}, {}, "", "DB001341              42"},
      // Whole numbers with decimals: refused, naming the field, unless the fraction is zero.
      {"share due 1.9", {{"455", "1.9"}}, {}, Line("455 DF001808", "1.9", kFraction)},
      {"share due 0.5", {{"455", "0.5"}}, {}, Line("455 DF001808", "0.5", kFraction)},
      {"whole number 1.5 of field 242", {{"242", "1.5"}}, {}, Line("242 DB001490", "1.5", kFraction)},
      {"whole number 2.7", {{"138", "2.7"}}, {}, Line("138 DB001341", "2.7", kFraction)},
      {"share due 2.01", {{"455", "2.01"}}, {}, Line("455 DF001808", "2.01", kFraction)},
      {"years 0.5", {{"488", "1000"}, {"482", ".5"}}, {}, Line("482 DF001A35", ".5", kFraction)},
      {"later share due 2.99", {{"x17", "1000"}, {"x74", "2.99"}}, {}, Line("x74 DF001916", "2.99", kFraction)},
      {"share due 2", {{"455", "2"}}, {}, "", "DF001808               2"},
      {"whole number 3.00", {{"138", "3.00"}}, {}, "", "DB001341               3"},
      {"later share due 2.00", {{"x17", "1000"}, {"x74", "2.00"}}, {}, "", "DF001916               2"},
      {"whole number 5. with a point", {{"242", "5."}}, {}, "", "DB001490               5"},
      // Day counts: digits, trimmed and zero-filled, above 365 sent as 365.
      {"day count 12A", {{"27", "12A"}}, {}, Line("27 DB001006", "12A", kDays)},
      {"day count 1.5", {{"27", "1.5"}}, {}, Line("27 DB001006", "1.5", kDays)},
      {"day count 3 0", {{"27", "3 0"}}, {}, Line("27 DB001006", "3 0", kDays)},
      {"day count 1E2", {{"27", "1E2"}}, {}, Line("27 DB001006", "1E2", kDays)},
      {"day count  1+", {{"27", " 1+"}}, {}, Line("27 DB001006", " 1+", kDays)},
      {"day count 0.5", {{"27", "0.5"}}, {}, Line("27 DB001006", "0.5", kDays)},
      {"day count 1,5", {{"27", "1,5"}}, {}, Line("27 DB001006", "1,5", kDays)},
      {"day count", {{"27", " 30"}}, {}, "", "DB001006             030"},
      {"day count above 365", {{"27", "400"}}, {}, "", "DB001006             365"},
      // Digit codes.
      {"code 1 5", {{"194", "1 5"}}, {}, Line("194 DB001432", "1 5", Digits(2))},
      {"code 9 9", {{"194", "9 9"}}, {}, Line("194 DB001432", "9 9", Digits(2))},
      {"code of three digits", {{"194", "123"}}, {}, Line("194 DB001432", "123", Digits(2))},
      {"code", {{"194", " 15"}}, {}, "", "DB001432              15"},
      {"blank-filled code of a letter", {{"240", "1A"}}, {}, Line("240 DB001A89", "1A", Digits(2))},
      {"blank-filled code with a point", {{"240", "1."}}, {}, Line("240 DB001A89", "1.", Digits(2))},
      {"blank-filled code", {{"240", "7"}}, {}, "", "DB001A89               7"},
      {"zero-filled code of a letter", {{"111", "1A"}}, {}, Line("111 DB001275", "1A", Digits(2))},
      {"zero-filled code", {{"111", "7"}}, {}, "", "DB001275              07"},
      {"foreign state code of a letter", {{"18", "PARIGI"}, {"21", "12A"}}, {}, Line("21 DA002044", "12A", Digits(3))},
      {"foreign state code with an inner blank", {{"18", "PARIGI"}, {"21", "1 5"}}, {}, Line("21 DA002044", "1 5", Digits(3))},
      {"foreign state code sent as stored, a blank after it", {{"18", "PARIGI"}, {"21", "44"}}, {},
       Line("21 DA002044", "44", "codice non valido: le cifre vanno allineate a destra (per esempio 044)")},
      {"foreign state code", {{"18", "PARIGI"}, {"21", "044"}}, {}, "", "DA002044             044"},
      // Dates, days and months.
      {"date", {{"29", "31042018"}}, {}, Line("29 DB001008", "31042018", kDate)},
      {"real date", {{"29", "30042018"}}, {}, "", "DB001008        30042018"},
      // A day of the calendar in a year the dates do not take.
      {"date of 1899", {{"29", "31121899"}}, {}, Line("29 DB001008", "31121899", kYearNotTaken)},
      {"date of 2100", {{"29", "01012100"}}, {}, Line("29 DB001008", "01012100", kYearNotTaken)},
      {"delivery date of 2100", {}, {{26, "01012100"}},
       FrontLine("26 data di consegna (DA003001)", "01012100", kYearNotTaken)},
      {"date of 1900", {{"29", "01011900"}}, {}, "", "DB001008        01011900"},
      {"date of 2099", {{"29", "31122099"}}, {}, "", "DB001008        31122099"},
      {"day 32", {{"441", "12345678901"}, {"442", "32"}, {"443", "01"}}, {}, kRossi + "campi 442 e 443 DC001073 = \"3201\": " + kDayMonth},
      {"month 13", {{"441", "12345678901"}, {"442", "01"}, {"443", "13"}}, {}, kRossi + "campi 442 e 443 DC001073 = \"0113\": " + kDayMonth},
      {"day and month", {{"441", "12345678901"}, {"442", "1"}, {"443", "7"}}, {}, "", "DC001073            0107"},
      {"spouse's months 13", {{"295", "X"}, {"297", "13"}}, {}, Line("297 DB601005", "13", kMonths)},
      {"child's months 99", {{"301", "99"}}, {}, Line("301 DB602005", "99", kMonths)},
      {"child's months 1A", {{"301", "1A"}}, {}, Line("301 DB602005", "1A", kMonths)},
      {"child's months", {{"301", "6"}}, {}, "", "DB602005              06"},
      // Fiscal codes with their check character.
      {"fiscal code's check character", {{"190", "VRDLGU75C12F205Z"}}, {},
       Line("190 DB001425", "VRDLGU75C12F205Z", kWrongCheckG)},
      {"fiscal code of 15 characters", {{"190", "VRDLGU75C12F205"}}, {},
       Line("190 DB001425", "VRDLGU75C12F205", "codice fiscale non valido: deve avere 16 caratteri (o 11 cifre)")},
      {"spouse's fiscal code", {{"295", "X"}, {"296", "VRDLGU75C12F205Z"}, {"297", "12"}}, {},
       Line("296 DB601004", "VRDLGU75C12F205Z", kWrongCheckG)},
      {"child's fiscal code", {{"300", "VRDLGU75C12F20"}, {"301", "12"}}, {},
       Line("300 DB602004", "VRDLGU75C12F20", "codice fiscale non valido: deve avere 16 caratteri (o 11 cifre)")},
      {"fiscal code", {{"190", "VRDLGU75C12F205G"}}, {}, "", "DB001425VRDLGU75C12F205G"},
      {"VAT number", {{"190", "01234567897"}}, {}, "", "DB00142501234567897     "},
      // Codes of a list.
      {"sex X", {{"4", "X"}}, {}, Line("4 DA002004", "X", kSex)},
      {"sex blank", {{"4", ""}}, {}, Line("4 DA002004", "", kSex)},
      {"sex", {{"4", "F"}}, {}, "", "DA002004F               "},
      {"supplier type 99", {}, {{19, "99"}}, FrontLine("19 tipo fornitore (record A, posizioni 21-22)", "99", kSupplier)},
      {"supplier type AB", {}, {{19, "AB"}}, FrontLine("19 tipo fornitore (record A, posizioni 21-22)", "AB", kSupplier)},
      {"supplier type blank", {}, {{19, ""}}, FrontLine("19 tipo fornitore (record A, posizioni 21-22)", "", kSupplier)},
      {"supplier type 01", {}, {{19, "01"}}, ""},
      {"Fisconline mark Y", {}, {{35, "Y"}}, FrontLine("35 CT002001", "Y", Listed("X (utente Fisconline) o vuoto"))},
      {"Fisconline mark 1", {}, {{35, "1"}}, FrontLine("35 CT002001", "1", Listed("X (utente Fisconline) o vuoto"))},
      {"Fisconline mark", {}, {{35, "X"}}, "", "CT002001               1"},
      {"commitment type of a letter in the window's box", {}, {{21, ""}},
       FrontLine("21 tipologia dell'impegno (Tipo impegno)", "A",
                 Listed("1 (dichiarazione predisposta dal sostituto) o 2 (predisposta da chi effettua l'invio)")),
       "", "A"},
      // Long texts whose first piece would begin with "+", and required names.
      {"surname +", {{"2", "+ROSSI"}}, {}, "Dipendente record 1 (RSSMRA80A01H501U +ROSSI), campo 2 DA002002 = \"+ROSSI\": " + kPlus},
      {"surname blank", {{"2", ""}}, {}, "Dipendente record 1 (RSSMRA80A01H501U), campo 2 DA002002 = \"\": " + kMissing},
      {"first name +", {{"3", "+MARIO"}}, {}, Line("3 DA002003", "+MARIO", kPlus)},
      {"first name blank", {{"3", ""}}, {}, Line("3 DA002003", "", kMissing)},
      {"birthplace +", {{"6", "+ROMA"}}, {}, Line("6 DA002006", "+ROMA", kPlus)},
      {"residence +", {{"11", "+ROMA"}}, {}, Line("11 DA002020", "+ROMA", kPlus)},
      {"address +", {{"14", "+VIA ROMA 1"}}, {}, Line("14 DA002024", "+VIA ROMA 1", kPlus)},
      {"foreign city +", {{"18", "+PARIGI"}, {"21", "215"}}, {}, Line("18 DA002041", "+PARIGI", kPlus)},
      {"agent's name +", {}, {{5, "+ALFA"}}, FrontLine("5 DA001002", "+ALFA", kPlus)},
      {"agent's name blank", {}, {{5, ""}}, FrontLine("5 DA001002", "", kMissing)},
      {"agent's second name +", {}, {{6, "+SRL"}}, FrontLine("6 DA001003", "+SRL", kPlus)},
      {"agent's e-mail +", {}, {{8, "+mail@x.it"}}, FrontLine("8 CT001003", "+MAIL@X.IT", kPlus)},
      {"agent's town +", {}, {{28, "+ROMA"}}, FrontLine("28 DA001004", "+ROMA", kPlus)},
      {"agent's address +", {}, {{31, "+VIA ROMA 1"}}, FrontLine("31 DA001007", "+VIA ROMA 1", kPlus)},
      {"intermediary's e-mail +", {}, {{33, "B"}, {41, "+mail@x.it"}}, FrontLine("41 CT003004", "+MAIL@X.IT", kPlus)},
      {"a + inside a long text", {{"2", "ROSSI+BIANCHI"}}, {}, "",
       "DA002002ROSSI+BIANCHI   "},
      // A byte the file cannot carry, named as stored.
      {"byte 255", {}, {{5, "CAFF\xFF"}},
       FrontLine("5 DA001002", "CAFF\xFF", "lettera accentata o simbolo (codice 255) non ammesso nel file telematico")},

      // Values bounded by what they mean: shares and rates in per cent, the days of 2018,
      // the months beside a number of years, a birth date, a day and month of 2018.
      {"child's share 999999", {{"301", "12"}, {"303", "999999"}}, {}, Line("303 DB602A07", "999999", kPercentage)},
      {"child's share 100.5", {{"301", "12"}, {"303", "100.5"}}, {}, Line("303 DB602A07", "100.5", kPercentage)},
      {"child's share -5", {{"301", "12"}, {"303", "-5"}}, {}, Line("303 DB602A07", "-5", kPercentage)},
      {"other child's share 100.5", {{"305", "X"}, {"309", "12"}, {"311", "100.5"}}, {},
       Line("311 DB603A07", "100.5", kPercentage)},
      {"child's share 100", {{"301", "12"}, {"303", "100"}}, {}, "", "DB602A07          100,00"},
      {"child's share 0", {{"301", "12"}, {"303", "0"}}, {}, "", "DB602005              12"},
      {"large-family share 150", {{"361", "150"}}, {}, Line("361 DB610001", "150", kPercentage)},
      {"large-family share 100", {{"361", "100"}}, {}, "", "DB610001          100,00"},
      {"part time 101", {{"488", "1000"}, {"486", "101"}}, {}, Line("486 DF001838", "101", kPercentage)},
      {"part time 100", {{"488", "1000"}, {"486", "100"}}, {}, "", "DF001838          100,00"},
      {"fund share 100.01", {{"488", "1000"}, {"500", "100.01"}}, {}, Line("500 DF001847", "100.01", kPercentage)},
      {"tax rate 230", {{"x17", "1000"}, {"x54", "230"}}, {}, Line("x54 DF001A96", "230", kPercentage)},
      {"tax rate 23", {{"x17", "1000"}, {"x54", "23"}}, {}, "", "DF001A96           23,00"},
      {"old members' tax rate 200", {{"x17", "1000"}, {"x56", "200"}}, {}, Line("x56 DF001A97", "200", kPercentage)},
      {"seafarers' days 366", {{"216", "366"}}, {}, Line("216 DB001462", "366", kYearDays)},
      {"seafarers' days 999", {{"216", "999"}}, {}, Line("216 DB001462", "999", kYearDays)},
      {"seafarers' days 36A", {{"216", "36A"}}, {}, Line("216 DB001462", "36A", kYearDays)},
      {"seafarers' days 365", {{"216", "365"}}, {}, "", "DB001462             365"},
      {"seafarers' days 7", {{"216", "7"}}, {}, "", "DB001462             007"},
      {"seafarers' days 0", {{"216", "0"}}, {}, ""},
      {"months beside years 12", {{"488", "1000"}, {"482", "3"}, {"483", "12"}}, {},
       Line("483 DF001B35", "12", kPairMonths)},
      {"part-time months 12", {{"488", "1000"}, {"485", "12"}}, {}, Line("485 DF001B37", "12", kPairMonths)},
      {"months beside years 11", {{"488", "1000"}, {"482", "3"}, {"483", "11"}}, {}, "", "DF001B35              11"},
      {"later months beside years 99", {{"x17", "1000"}, {"x11", "99"}}, {}, Line("x11 DF001B57", "99", kPairMonths)},
      {"later months beside years 12", {{"x17", "1000"}, {"x15", "12"}}, {}, Line("x15 DF001B59", "12", kPairMonths)},
      {"born in 2019", {{"5", "01012019"}}, {}, Line("5 DA002005", "01012019", kBornAfter)},
      {"born in 9999", {{"5", "31129999"}}, {}, Line("5 DA002005", "31129999", kBornAfter)},
      {"born in 2100", {{"5", "01012100"}}, {}, Line("5 DA002005", "01012100", kBornAfter)},
      {"born in 1899", {{"5", "31121899"}}, {}, Line("5 DA002005", "31121899", kYearNotTaken)},
      {"born on 29 February 1899", {{"5", "29021899"}}, {}, Line("5 DA002005", "29021899", kDate)},
      {"born on 29 February 2100", {{"5", "29022100"}}, {}, Line("5 DA002005", "29022100", kDate)},
      {"born on the last day of 2018", {{"5", "31122018"}}, {}, "", "DA002005        31122018"},
      {"INAIL start 29 February", {{"441", "12345678901"}, {"442", "29"}, {"443", "02"}}, {},
       kRossi + "campi 442 e 443 DC001073 = \"2902\": " + kFebruary29},
      {"INAIL end 29 February", {{"441", "12345678901"}, {"444", "29"}, {"445", "02"}}, {},
       kRossi + "campi 444 e 445 DC001074 = \"2902\": " + kFebruary29},
      {"INAIL start 28 February", {{"441", "12345678901"}, {"442", "28"}, {"443", "2"}}, {}, "", "DC001073            2802"},
      {"INAIL end 31 December", {{"441", "12345678901"}, {"444", "31"}, {"445", "12"}}, {}, "", "DC001074            3112"},

      // Provinces and municipality codes: two letters, a letter and three digits, or blank;
      // sent in capitals. No list: old and foreign-birth entries pass.
      {"province of birth R1", {{"7", "R1"}}, {}, Line("7 DA002007", "R1", kProvince)},
      {"province of birth r1", {{"7", "r1"}}, {}, Line("7 DA002007", "r1", kProvince)},
      {"province of 2018 of digits", {{"12", "12"}}, {}, Line("12 DA002021", "12", kProvince)},
      {"province of 2019 of one letter", {{"15", "R"}}, {}, Line("15 DA002025", "R", kProvince)},
      {"province of 2019 after a blank", {{"15", " R"}}, {}, Line("15 DA002025", " R", kProvince)},
      {"agent's province R1", {}, {{29, "R1"}}, FrontLine("29 DA001005", "R1", kProvince)},
      {"agent's province of digits", {}, {{29, "12"}}, FrontLine("29 DA001005", "12", kProvince)},
      {"agent's province with an accented letter", {}, {{29, "R\xC8"}}, FrontLine("29 DA001005", "R\xC8", kAccented)},
      {"province abroad", {{"7", "EE"}}, {}, "", "DA002007EE              "},
      {"province in small letters", {{"12", "rm"}}, {}, "", "DA002021RM              "},
      {"province blank", {{"15", ""}}, {}, "", "DA002025" + B(16)},
      {"agent's province in small letters", {}, {{29, "rm"}}, "", "DA001005RM              "},
      {"municipality code H5O1", {{"13", "H5O1"}}, {}, Line("13 DA002022", "H5O1", kMunicipality)},
      {"municipality code 5011", {{"16", "5011"}}, {}, Line("16 DA002026", "5011", kMunicipality)},
      {"municipality code of three characters", {{"13", "F20"}}, {}, Line("13 DA002022", "F20", kMunicipality)},
      {"municipality code", {{"13", "F205"}}, {}, "", "DA002022F205            "},
      {"municipality code in small letters", {{"16", "h501"}}, {}, "", "DA002026H501            "},
      {"municipality code blank", {{"16", ""}}, {}, "", "DA002026" + B(16)},

      // The producer's code of record B: blank, or a fiscal code checked in capitals.
      {"producer's code with a wrong check character", {}, {},
       ProducerLine("RSERLA27C19N599X", "Codice errato: il carattere di controllo e' U"), "", "", "RSERLA27C19N599X"},
      {"producer's code ABC", {}, {}, ProducerLine("ABC", "deve avere 16 caratteri (o 11 cifre)"), "", "",
       "ABC" + B(13)},
      {"producer's code of 15 characters", {}, {},
       ProducerLine("RSSMRA80A01H501", "deve avere 16 caratteri (o 11 cifre)"), "", "", "RSSMRA80A01H501 "},
      {"producer's code after a blank", {}, {},
       ProducerLine(" 01234567897", "inizia con uno spazio, che non fa parte del codice"), "", "", " 01234567897    "},
      {"producer's code with a tab", {}, {},
       ProducerRefusal("RSSMRA80A01H501<09>", "carattere di controllo (codice 9) non ammesso nel file telematico"), "",
       "", "RSSMRA80A01H501\t"},
      {"producer's code with an accented letter", {}, {},
       ProducerRefusal("RSSMRA80A01H50\xC8U",
                       "lettera accentata o simbolo (codice 200) non ammesso nel file telematico"),
       "", "", "RSSMRA80A01H50\xC8U"},
      {"producer's VAT number with a wrong check digit", {}, {},
       ProducerLine("01234567891", "Codice errato: la cifra di controllo e' 7"), "", "", "01234567891     "},
      {"producer's code in small letters", {}, {}, "", "00000001" + B(48) + "VRDLGU75C12F205G 00", "",
       "vrdlgu75c12f205g"},
      {"producer's VAT number", {}, {}, "", "00000001" + B(48) + "01234567897" + B(6) + "00", "", "01234567897     "},
      {"no producer's code", {}, {}, "", "00000001" + B(48 + 16 + 1) + "00", "", B(16)},
      // Read from codprod.ute: a byte-order mark of UTF-8 before the line is not part of it.
      {"producer's code read from the file", {}, {}, "", "00000001" + B(48) + "RSSMRA80A01H501U 00", "", "",
       "RSSMRA80A01H501U\r\n"},
      {"producer's code after a byte-order mark", {}, {}, "", "00000001" + B(48) + "RSSMRA80A01H501U 00", "", "",
       "\xEF\xBB\xBFRSSMRA80A01H501U\r\n"},
      {"producer's VAT number after a byte-order mark", {}, {}, "", "00000001" + B(48) + "01234567897" + B(6) + "00",
       "", "", "\xEF\xBB\xBF" "01234567897"},
      {"wrong producer's code after a byte-order mark", {}, {},
       ProducerLine("RSERLA27C19N599X", "Codice errato: il carattere di controllo e' U"), "", "", "",
       "\xEF\xBB\xBFRSERLA27C19N599X\n"},
      {"producer's code after a byte-order mark and a blank", {}, {},
       ProducerLine(" RSSMRA80A01H501U", "inizia con uno spazio, che non fa parte del codice"), "", "", "",
       "\xEF\xBB\xBF RSSMRA80A01H501U"},

      // Fiscal codes: the file carries them in capitals, the front page's as every field of
      // the page.
      {"intermediary's code in small letters", {}, {{33, "B"}, {20, "vrdgpp60c10f205z"}}, "",
       "CT003001VRDGPP60C10F205Z"},
  };
  // Every fiscal-code element the run composes from an employee's record: a code typed in
  // small letters is sent in capitals; one whose check character fits only its small
  // letters is refused, checked in capitals.
  struct FiscalCodeElement {
    // The element's code as the file carries it, and the field it comes from, named as in Field:
    // "190", or "x6" for an extra field.
    std::string code, field;
    std::vector<Field> with;  // what makes the run compose the element
  };
  // An empty list means that the element is composed from its own field alone. The others need
  // their opener: DF001853 needs an amount in field 488, while DF001856 needs one in x17. When an
  // element with a fiscal code is added to the records, it should get a row here.
  const FiscalCodeElement kFiscalCodeElements[] = {
      {"DB001399", "175", {}},
      {"DB001425", "190", {}},
      {"DB001443", "205", {}},
      {"DB001492", "244", {}},
      {"DB001522", "262", {}},
      {"DB001536", "268", {}},
      {"DB001611", "293", {}},
      {"DB601004", "296", {{"295", "X"}, {"297", "12"}}},
      {"DB602004", "300", {{"301", "12"}}},
      {"DB603004", "308", {{"305", "X"}, {"309", "12"}}},
      {"DB608004", "348", {{"345", "X"}, {"349", "12"}}},
      {"DF001819", "466", {}},
      {"DF001853", "x6", {{"488", "1000"}}},
      {"DF001856", "x9", {{"x17", "1000"}}},
      {"DF001873", "x29", {{"x17", "1000"}}},
      {"DF001914", "x72", {{"x17", "1000"}}},
      {"DF001915", "x73", {{"x17", "1000"}}},
  };
  // Each row gives two cases, one written and one refused. Both start from the fields that open
  // the element, and the code under test is added after them.
  for (const FiscalCodeElement& e : kFiscalCodeElements) {
    std::vector<Field> written = e.with, refused = e.with;
    written.push_back({e.field, "vrdlgu75c12f205g"});
    // In capitals the first 15 characters call for G, so X has to be refused even though the rest
    // of the code is good.
    refused.push_back({e.field, "vrdlgu75c12f205X"});
    cases.push_back({e.code + " in small letters", written, {}, "", e.code + "VRDLGU75C12F205G"});
    // The report quotes the code in the small letters it was typed in, so that the user can find
    // it, while the check character it names is the one for capitals.
    cases.push_back({e.code + " with a check character of its small letters", refused, {},
                     Line(e.field + " " + e.code, "vrdlgu75c12f205X", kWrongCheckG)});
  }
  // The employee's own code: in DA002001 and in the headers of records D and G.
  cases.push_back({"employee's code in small letters", {{"1", "rssmra80a01h501u"}}, {}, "", "DA002001RSSMRA80A01H501U"});
  // Written out in full because the line opens with the employee's code as stored, which this case
  // changes, so kRossi does not fit.
  cases.push_back({"employee's code with a check character of its small letters", {{"1", "rssmra80a01h501T"}}, {},
                   "Dipendente record 1 (rssmra80a01h501T ROSSI), campo 1 codice fiscale (DA002001) = "
                   "\"rssmra80a01h501T\": codice fiscale non valido: Codice errato: il carattere di controllo e' U"});
  // Every whole-number element of the tables refuses a fraction its field holds, naming the
  // field (the groups of the severance pay opened); a field of one character holds none.
  for (const auto& rows : {RecordDRows(), RecordGRows()}) {
    // The cases come from the tables the records are composed from, so a whole-number row added
    // there is tested without a change here.
    for (const ElementRow* row : rows) {
      if (row->encoding != Encoding::WholeNumber) continue;
      const bool extra = row->source == Source::Extra;
      // The width decides which fraction fits. It is read from the same field tables that Put
      // uses.
      const int width = (extra ? employee::FindExtraEmployeeField(row->index)
                               : employee::FindEmployeeField(row->index))->width;
      if (width < 2) continue;
      // ".5" fills a field of two characters; wider ones get "1.5". Put would cut "1.5" to "1." in
      // a field of two, which has no fraction to refuse.
      const std::string field = (extra ? "x" : "") + std::to_string(row->index), value = width == 2 ? ".5" : "1.5";
      cases.push_back({std::string(row->code) + " " + value, {{"488", "1000"}, {"x17", "1000"}, {field, value}}, {},
                       Line(field + " " + std::string(row->code), value, kFraction)});
    }
  }
  // The file of the unchanged record, kept in memory because the next run deletes it from disk.
  // Its size is the measure for the good cases that name no element.
  const std::string good = [&] {
    Run({}, {Rossi()});
    return Read(kDati + "TCU7.019");
  }();
  ASSERT_FALSE(good.empty());
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh copy for each case, so no change carries over to the next one.
    std::string record = Rossi();
    for (const Field& f : c.employee) Put(record, f);
    // Has to be in place before the build starts. The path under the test root stands for C:\tevo,
    // the folder named in the refusal.
    if (c.codprod != nullptr) Write("drive_c/tevo/codprod.ute", c.codprod);
    // A case that gives the text of codprod.ute passes no producer's code, so that the run takes
    // it from the file. The other cases pass the code directly, 16 blanks when there is to be
    // none.
    const BuildResult r = Run(c.front, {record}, c.box8, c.codprod != nullptr ? std::string() : c.producer);
    // Removed at once, so that a later case does not pick up this producer's code.
    std::filesystem::remove(root_ / "drive_c/tevo/codprod.ute");
    if (c.line.empty()) {
      // When a good case is refused, the first report line is printed to show why. The list may be
      // empty, hence the test before taking its first entry.
      EXPECT_TRUE(r.done) << (r.problems.empty() ? std::string() : r.problems[0]);
      const std::string file = Read(kDati + "TCU7.019");
      if (!c.element.empty()) {
        EXPECT_NE(file.find(c.element), std::string::npos) << c.element;
      } else {
        // No element is expected, as with 0 days in field 216 or supplier type 01. An equal size
        // shows that no record was added or lost; it says nothing about the bytes inside.
        EXPECT_EQ(file.size(), good.size());
      }
      // Asked of every good case, whatever element it names: a change to one field must not leave
      // some other D or G element in a form the receiver would refuse.
      EXPECT_EQ(FileFaults(file), std::vector<std::string>{});
      continue;
    }
    EXPECT_FALSE(r.done);
    // The whole list is compared, so a second line caused by the same bad value fails the case as
    // surely as a missing one.
    EXPECT_EQ(r.problems, std::vector<std::string>{c.line});
    EXPECT_FALSE(Exists(kDati + "TCU7.019"));
    EXPECT_FALSE(SaidRegularly());
    // ASSERT and not EXPECT, because the next line reads the first box and would go past the end
    // of an empty log.
    ASSERT_EQ(boxes_->log.size(), 1u);
    // Report lines are in code page 1252 and box texts in UTF-8, so the line is converted before
    // the search. It matters for bytes such as \xC8, which becomes the two bytes C3 88; plain
    // ASCII stays as it is.
    EXPECT_NE(boxes_->log[0].prompt.find(platform::Cp1252ToUtf8(c.line)), std::string::npos) << boxes_->log[0].prompt;
  }
}

// The report lists every value refused, of every employee, not the first one only.
TEST_F(TelematicControl, TheReportListsEveryRefusedValue) {
  // Field 27 is spoiled before field 4, but the report is expected to name 4 first: its order
  // comes from the run, not from the order in which the values were stored.
  std::string rossi = Rossi();
  Put(rossi, {"27", "12A"});
  Put(rossi, {"4", "X"});
  std::string verdi = Employee("VRDLGU75C12F205G", "VERDI", "12031975");
  // The child's months are what makes the run compose the child's elements. Without them the wrong
  // code in field 300 would not be sent, and so not refused.
  Put(verdi, {"301", "12"});
  Put(verdi, {"300", "VRDLGU75C12F205Z"});
  const BuildResult r = Run({}, {rossi, verdi});
  EXPECT_FALSE(r.done);
  // First the lines of the first employee, then those of the second. The last is written in full
  // because Line always opens with the first record.
  const std::vector<std::string> expected = {
      Line("4 DA002004", "X", kSex),
      Line("27 DB001006", "12A", kDays),
      "Dipendente record 2 (VRDLGU75C12F205G VERDI), campo 300 DB602004 = \"VRDLGU75C12F205Z\": codice fiscale non "
      "valido: Codice errato: il carattere di controllo e' G",
  };
  EXPECT_EQ(r.problems, expected);
  EXPECT_FALSE(Exists(kDati + "TCU7.019"));
  EXPECT_FALSE(SaidRegularly());
  const std::string report = Read(kDati + "reptel_TCU7.txt");
  for (const std::string& line : expected) {
    // The report may hold the line in either encoding. These lines are plain ASCII, for which the
    // two are the same bytes, so the test does not settle which one the report uses.
    EXPECT_TRUE(report.find(line + "\r\n") != std::string::npos ||
                report.find(platform::Cp1252ToUtf8(line) + "\r\n") != std::string::npos)
        << line;
  }
}

// What the control passes composes values of their elements' forms: the file of a set
// with every kind of good value holds no element the control of values would refuse.
TEST_F(TelematicControl, AFileThatPassesHoldsOnlyValuesOfTheirForms) {
  std::string rossi = Rossi();
  // Several values sit right on their limits: 365 days, 100 per cent, 11 months beside the years
  // and 28 February. Fields 295, 301, 441 and 488 open the groups that the others belong to, and
  // the employee's code is in small letters to see it sent in capitals.
  for (const Field& f : std::vector<Field>{{"27", "200"}, {"194", "7"}, {"295", "X"}, {"296", "VRDLGU75C12F205G"},
                                           {"297", "12"}, {"301", "3"}, {"302", "2"}, {"303", "50"}, {"441", "1"},
                                           {"442", "28"}, {"443", "2"}, {"111", "3"}, {"216", "365"},
                                           {"1", "rssmra80a01h501u"}, {"488", "1000"}, {"486", "100"},
                                           {"483", "11"}}) {
    Put(rossi, f);
  }
  // ASSERT, since without a written file the checks below would have nothing to read. Field 35 is
  // left alone here, which lets record C be checked as well.
  ASSERT_TRUE(Run({{33, "B"}, {41, "mail@x.it"}}, {rossi}).done);
  const std::string file = Read(kDati + "TCU7.019");
  int elements = 0;
  EXPECT_EQ(FileFaults(file, "CDG", &elements), std::vector<std::string>{});
  // A scan that found no elements would report no faults either, so the count shows that the check
  // had something to work on.
  EXPECT_GT(elements, 30);
  // The code was stored in small letters, and no place in the file may keep them, neither the
  // headers nor the elements.
  EXPECT_EQ(file.find("rssmra"), std::string::npos);
  // From here on, values are given as the file holds them, 16 characters with their padding. The
  // reason is often shorter than in the report, without the range: compare kDays. The last
  // argument says whether the value continues the element before it.
  EXPECT_EQ(ComposedValueFault("DB001006", "             12A", false), "numero di giorni non valido");
  EXPECT_EQ(ComposedValueFault("DA002002", "+ROSSI          ", false), kPlus);
  // The same value as above, now as the continuation of a DA002002, where the "+" is expected.
  EXPECT_EQ(ComposedValueFault("DA002002", "+ROSSI          ", true), "");
  // A wrong code is a fault of the value, with no box of the record layer's check.
  boxes_->log.clear();
  EXPECT_EQ(ComposedValueFault("DA002001", "RSERLA27C19N599X", false), "codice fiscale non valido");
  // Eleven digits and five blanks, so the length is right for a VAT number. The check digit for
  // 1234567890 is 3, because the weighted sum is 47; the final 1 is wrong.
  EXPECT_EQ(ComposedValueFault("DA002001", "12345678901     ", false), "codice fiscale non valido");
  EXPECT_TRUE(boxes_->log.empty());
  // A day and a month of 2018: not 29 or 30 February, a day 0 or a 13th month.
  EXPECT_EQ(ComposedValueFault("DC001073", "            2802", false), "");
  EXPECT_EQ(ComposedValueFault("DC001073", "            3112", false), "");
  // The list also holds 31 April: the day is checked against the length of its month, not just
  // against 31.
  for (const char* wrong : {"            2902", "            3002", "            3104", "            0005", "            0113"}) {
    EXPECT_EQ(ComposedValueFault("DC001073", wrong, false), "data non valida") << wrong;
  }
  // A fiscal code in the file has no small letters; bounded values stay within their bounds.
  EXPECT_EQ(ComposedValueFault("DA002001", "rssmra80a01h501U", false), "codice fiscale non valido");
  // A single small letter in the middle is enough for a refusal. In capitals this would be a good
  // code.
  EXPECT_EQ(ComposedValueFault("DB602004", "RSSMRA80a01H501U", false), "codice fiscale non valido");
  EXPECT_EQ(ComposedValueFault("DB602A07", "          100,00", false), "");
  // The first value above the limit that two decimals can show. The line before has the limit
  // itself, which passes.
  EXPECT_EQ(ComposedValueFault("DB605A07", "          100,01", false), "percentuale non valida");
  EXPECT_EQ(ComposedValueFault("DB001462", "             366", false), "numero di giorni non valido");
  EXPECT_EQ(ComposedValueFault("DF001B57", "              12", false), "numero di mesi non valido");
  // For birth dates the full wording is returned, unlike the short reasons above.
  EXPECT_EQ(ComposedValueFault("DA002005", "        01012019", false), kBornAfter);
  EXPECT_EQ(ComposedValueFault("DA002005", "        31129999", false), kBornAfter);
  // The calendar is asked first: 2019 is also too late for a birth, but it has no 29 February, so
  // the reason is the date and not the year.
  EXPECT_EQ(ComposedValueFault("DA002005", "        29022019", false), kDate);
  EXPECT_EQ(ComposedValueFault("DA002005", "        31121899", false), kYearNotTaken);
  // The reason depends on the element. A birth in 2100 is reported as later than 2018, while this
  // date, which has no such limit, is reported for its year.
  EXPECT_EQ(ComposedValueFault("DB001008", "        01012100", false), kYearNotTaken);
  EXPECT_EQ(ComposedValueFault("DB001008", B(16), false), "");
  // A whole number is sent only above 0: an element of blanks is none.
  EXPECT_EQ(ComposedValueFault("DF001808", "               2", false), "");
  EXPECT_EQ(ComposedValueFault("DF001808", B(16), false), "numero non valido");
  // Provinces and municipality codes in capitals, or blank.
  EXPECT_EQ(ComposedValueFault("DA002007", "EE              ", false), "");
  EXPECT_EQ(ComposedValueFault("DA002021", B(16), false), "");
  // A stored "rm" is accepted because the run turns it into capitals before it is sent. In the
  // file itself small letters are therefore a fault.
  EXPECT_EQ(ComposedValueFault("DA001005", "rm              ", false), "sigla di provincia non valida");
  EXPECT_EQ(ComposedValueFault("DA002025", "R1              ", false), "sigla di provincia non valida");
  EXPECT_EQ(ComposedValueFault("DA002022", "F205            ", false), "");
  EXPECT_EQ(ComposedValueFault("DA002026", "f205            ", false), "codice comune non valido");
  // The third character is the letter O, not a zero, and stands where a digit is required.
  EXPECT_EQ(ComposedValueFault("DA002026", "H5O1            ", false), "codice comune non valido");
}

// Every element the table names is one the records carry; every front-page row names a
// field of the page.
TEST(TelematicControlTable, NamesElementsTheRecordsCarry) {
  // The codes of records C, D and G are gathered into one list, since a row of the form table does
  // not say which record its element belongs to.
  std::vector<std::string> codes = RecordCCodes();
  for (const auto& more : {RecordDCodes(), RecordGCodes()}) codes.insert(codes.end(), more.begin(), more.end());
  for (const ElementForm& f : ElementFormTable()) {
    SCOPED_TRACE(std::string(f.element));
    // A row with a front-page field number describes a field of the page and is checked by that
    // number; its element is not looked up.
    if (f.frontField > 0) {
      EXPECT_LE(f.frontField, 44);
      continue;
    }
    // ASSERT, because the comparison below reads eight characters of the pattern by index.
    ASSERT_EQ(f.element.size(), 8u);
    // One matching code is enough, as a pattern may stand for several elements. A row that matches
    // none would be a form that is never applied, for instance after a typing error in its code.
    EXPECT_TRUE(std::any_of(codes.begin(), codes.end(), [&](const std::string& code) {
      for (size_t i = 0; i < 8; ++i) {
        // A "?" in the pattern fits any character: DB60?A07 would match both DB602A07 and
        // DB605A07, but not DB602004.
        if (f.element[i] != '?' && f.element[i] != code[i]) return false;
      }
      return true;
    }));
  }
}

}  // namespace
}  // namespace telematic
