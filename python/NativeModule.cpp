// The native half of the Python module `trovex` (imported as trovex._native):
// the settings record, parsed checks and results of include/trovex/Check.h,
// bound with pybind11. The pure-Python package trovex/__init__.py turns
// keyword arguments into a Settings record and results into Python objects;
// this file only converts and calls.
//
// Texts arrive as Python bytes objects, which are immutable: the checks read
// them in place through views while the interpreter lock is released, and
// the argument keeps each object alive until the call returns. Names and
// settings are copied into C++ strings before the lock is released. Every
// string of a result leaves as bytes (diagnostics may quote input bytes that
// are not UTF-8); the Python half decodes them.
#include "include/trovex/Check.h"

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace py = pybind11;

namespace {

// A view of the bytes of b, valid while b is alive (bytes never change).
std::string_view bytesView(const py::bytes &b) {
  char *data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(b.ptr(), &data, &size) != 0)
    throw py::error_already_set();
  return {data, static_cast<size_t>(size)};
}

// A text source for text named name, or for the file at path when isFile.
trovex::TextSource makeSource(const py::bytes &text, std::string name,
                              bool isFile) {
  if (isFile)
    return trovex::TextSource::fromFile(std::string(bytesView(text)));
  return trovex::TextSource::fromText(bytesView(text), std::move(name));
}

const char *kindName(trovex::DiagnosticKind kind) {
  switch (kind) {
  case trovex::DiagnosticKind::Error:
    return "error";
  case trovex::DiagnosticKind::Warning:
    return "warning";
  case trovex::DiagnosticKind::Remark:
    return "remark";
  case trovex::DiagnosticKind::Note:
    return "note";
  }
  return "error";
}

// A parsed check held for Python: the library hands out a shared pointer to
// a const object, which pybind11 cannot hold directly.
struct PyParsedCheck {
  std::shared_ptr<const trovex::ParsedCheck> parsed;
};

} // namespace

PYBIND11_MODULE(_native, m) {
  m.doc() = "Native part of the trovex module; use the trovex package instead.";

  py::enum_<trovex::InputDumpMode>(m, "InputDumpMode")
      .value("NEVER", trovex::InputDumpMode::Never)
      .value("FAIL", trovex::InputDumpMode::Fail)
      .value("ALWAYS", trovex::InputDumpMode::Always)
      .value("HELP", trovex::InputDumpMode::Help);
  py::enum_<trovex::InputDumpFilter>(m, "InputDumpFilter")
      .value("ERROR", trovex::InputDumpFilter::Error)
      .value("ANNOTATION", trovex::InputDumpFilter::Annotation)
      .value("ANNOTATION_FULL", trovex::InputDumpFilter::AnnotationFull)
      .value("ALL", trovex::InputDumpFilter::All);

  // String lists take bytes or str items (pybind11 converts both).
  py::class_<trovex::CheckSettings>(m, "Settings",
                                    "The checking settings of one check.")
      .def(py::init<>())
      .def_readwrite("check_prefixes", &trovex::CheckSettings::checkPrefixes)
      .def_readwrite("comment_prefixes",
                     &trovex::CheckSettings::commentPrefixes)
      .def_readwrite("allow_unused_prefixes",
                     &trovex::CheckSettings::allowUnusedPrefixes)
      .def_readwrite("defines", &trovex::CheckSettings::defines)
      .def_readwrite("implicit_check_not",
                     &trovex::CheckSettings::implicitCheckNot)
      .def_readwrite("strict_whitespace",
                     &trovex::CheckSettings::strictWhitespace)
      .def_readwrite("match_full_lines", &trovex::CheckSettings::matchFullLines)
      .def_readwrite("ignore_case", &trovex::CheckSettings::ignoreCase)
      .def_readwrite("allow_empty", &trovex::CheckSettings::allowEmpty)
      .def_readwrite("enable_var_scope", &trovex::CheckSettings::enableVarScope)
      .def_readwrite("allow_deprecated_dag_overlap",
                     &trovex::CheckSettings::allowDeprecatedDagOverlap)
      .def_readwrite("verbosity", &trovex::CheckSettings::verbosity)
      .def_readwrite("dump_input", &trovex::CheckSettings::dumpInput)
      .def_readwrite("dump_input_filter",
                     &trovex::CheckSettings::dumpInputFilter)
      .def_readwrite("dump_input_context",
                     &trovex::CheckSettings::dumpInputContext)
      .def_readwrite("color", &trovex::CheckSettings::color);

  py::class_<trovex::Diagnostic>(m, "Diagnostic",
                                 "One diagnostic; strings as bytes.")
      .def_property_readonly(
          "kind", [](const trovex::Diagnostic &d) { return kindName(d.kind); })
      .def_property_readonly(
          "message",
          [](const trovex::Diagnostic &d) { return py::bytes(d.message); })
      .def_property_readonly(
          "file", [](const trovex::Diagnostic &d) { return py::bytes(d.file); })
      .def_readonly("line", &trovex::Diagnostic::line)
      .def_readonly("column", &trovex::Diagnostic::column)
      .def_readonly("notes", &trovex::Diagnostic::notes);

  py::class_<trovex::VariableValue>(
      m, "VariableValue", "A variable's final value; strings as bytes.")
      .def_property_readonly(
          "name",
          [](const trovex::VariableValue &v) { return py::bytes(v.name); })
      .def_property_readonly(
          "value",
          [](const trovex::VariableValue &v) { return py::bytes(v.value); })
      .def_readonly("numeric", &trovex::VariableValue::numeric);

  py::class_<trovex::CheckResult>(m, "CheckResult",
                                  "What one check gave; texts as bytes.")
      .def_readonly("status", &trovex::CheckResult::status)
      .def_property_readonly("stderr",
                             [](const trovex::CheckResult &r) {
                               return py::bytes(r.stderrText);
                             })
      .def_property_readonly("stdout",
                             [](const trovex::CheckResult &r) {
                               return py::bytes(r.stdoutText);
                             })
      .def_readonly("diagnostics", &trovex::CheckResult::diagnostics)
      .def_readonly("variables", &trovex::CheckResult::variables)
      .def_readonly("empty_input_refused",
                    &trovex::CheckResult::emptyInputRefused);

  py::class_<PyParsedCheck>(m, "ParsedCheck",
                            "A check text read once, run many times.")
      .def_static(
          "parse",
          [](const py::bytes &check, std::string name, bool isFile,
             const trovex::CheckSettings &settings) {
            trovex::TextSource source = makeSource(check, std::move(name), isFile);
            trovex::CheckSettings copy = settings;
            py::gil_scoped_release release;
            return PyParsedCheck{trovex::ParsedCheck::parse(source, copy)};
          },
          py::arg("check"), py::arg("name"), py::arg("is_file"),
          py::arg("settings"),
          "Reads check (bytes, or a path as bytes when is_file) under "
          "settings, with the interpreter lock released.")
      .def(
          "run",
          [](const PyParsedCheck &self, const py::bytes &input,
             std::string name, bool isFile) {
            trovex::TextSource source = makeSource(input, std::move(name), isFile);
            // Keeps the parsed check alive even if Python drops its last
            // reference from another thread meanwhile.
            std::shared_ptr<const trovex::ParsedCheck> parsed = self.parsed;
            py::gil_scoped_release release;
            return parsed->run(source);
          },
          py::arg("input"), py::arg("name"), py::arg("is_file"),
          "Checks input (bytes, or a path as bytes when is_file), with the "
          "interpreter lock released.")
      .def_property_readonly(
          "ok", [](const PyParsedCheck &self) { return self.parsed->ok(); })
      .def_property_readonly("read_result", [](const PyParsedCheck &self) {
        return self.parsed->readResult();
      });

  m.def(
      "check",
      [](const py::bytes &check, std::string checkName, bool checkIsFile,
         const py::bytes &input, std::string inputName, bool inputIsFile,
         const trovex::CheckSettings &settings) {
        trovex::TextSource checkSource =
            makeSource(check, std::move(checkName), checkIsFile);
        trovex::TextSource inputSource =
            makeSource(input, std::move(inputName), inputIsFile);
        trovex::CheckSettings copy = settings;
        py::gil_scoped_release release;
        return trovex::check(checkSource, inputSource, copy);
      },
      py::arg("check"), py::arg("check_name"), py::arg("check_is_file"),
      py::arg("input"), py::arg("input_name"), py::arg("input_is_file"),
      py::arg("settings"),
      "Reads check and checks input in one call, with the interpreter lock "
      "released.");
}
