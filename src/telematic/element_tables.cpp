// The element tables of records C, D and G. Until the tables are in place the records
// carry their headers only; record D still asks its confirmation in kinds A and S.
#include "telematic/employee_records.h"

namespace telematic {

void AppendElementsC(TelematicWriter&, FrontFields&) {}

bool AppendElementsD(EmployeeExport& employee) {
  if ((employee.supplyKind == 'A' || employee.supplyKind == 'S') && employee.confirmAnnulReplace) {
    return employee.confirmAnnulReplace();
  }
  return true;
}

void AppendElementsG(EmployeeExport&) {}

}  // namespace telematic
