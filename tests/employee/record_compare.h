#pragma once
// Byte-for-byte compares of the employee file for the tests of the saving pages: the offsets
// where two files differ, as our own compare and as `cmp -l` lists them, and whether they
// all lie inside given fields of one record.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "employee/employee_record.h"

namespace employee::fixtures {

// The 0-based offsets where two files differ, as cmp -l lists them (a byte one file lacks
// counts as a difference).
inline std::vector<std::size_t> DifferingBytes(const std::string& a, const std::string& b) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
  return out;
}

// The 0-based offsets that `cmp -l` itself lists between two files: the independent oracle
// beside the compare above.
inline std::vector<std::size_t> CmpList(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::vector<std::size_t> out;
  const std::string command = "cmp -l '" + a.string() + "' '" + b.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  unsigned long offset = 0;
  unsigned int x = 0, y = 0;
  while (std::fscanf(pipe, "%lu %o %o", &offset, &x, &y) == 3) out.push_back(offset - 1);
  ::pclose(pipe);
  return out;
}

// The offsets that lie outside the given fields of record `record`.
inline std::vector<std::size_t> OutsideFields(const std::vector<std::size_t>& offsets, long record,
                                              const std::set<int>& fields) {
  std::vector<std::size_t> out;
  for (const std::size_t off : offsets) {
    bool inside = false;
    for (const int field : fields) {
      const EmployeeField* f = FindEmployeeField(field);
      const std::size_t start = static_cast<std::size_t>(record - 1) * 6000 + static_cast<std::size_t>(f->position - 1);
      if (off >= start && off < start + static_cast<std::size_t>(f->width)) inside = true;
    }
    if (!inside) out.push_back(off);
  }
  return out;
}

// Whether every offset lies in record `record` inside one of the fields.
inline bool InsideFields(const std::vector<std::size_t>& offsets, long record, const std::set<int>& fields) {
  return OutsideFields(offsets, record, fields).empty();
}

}  // namespace employee::fixtures
