#pragma once
// The employee windows' tests: the set EmployeeSetTest makes, every window unloaded at the
// end, a page shown as the menus show it, and a box's text as record bytes.
#include <string>

#include "employee_fixture.h"
#include "platform/codepage/codepage.h"
#include "platform/forms/forms.h"
#include "support/child_process.h"

namespace employee::fixtures {

class EmployeeWindowTest : public EmployeeSetTest {
 protected:
  void TearDown() override {
    for (platform::Form* f : platform::LoadedForms()) f->Unload();
    platform::test::ProcessEvents();
    platform::test::ClearModalHandlers();
    EmployeeSetTest::TearDown();
  }
  template <class Page>
  Page& Show() {
    return platform::test::ShowModeless<Page>();
  }
  static std::string Text(const platform::TextBox& box) { return platform::Utf8ToCp1252(box.Text()); }
  // Another process (another instance of the program) writes the front page with room for
  // `capacity` employees, as WriteFrontPage does; 0 when it did.
  static int WriteFrontPageElsewhere(const std::string& capacity) {
    return test_support::InChild([&capacity] {
      WriteFrontPage(capacity);
      return 0;
    });
  }
};

}  // namespace employee::fixtures
