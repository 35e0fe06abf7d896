// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grading/grade.h"
#include "platform/bitmap.h"

// The report of a class: every pupil's list graded against the answer, as one self-contained
// HTML file (pictures inline as PNG, readable offline, one pupil a printed page) and as a table
// for a French spreadsheet. Names are UTF-8.
namespace terravel {

class ClassReport {
 public:
  // `answer_name` names the answer's list; `model` is its picture.
  ClassReport(std::string answer_name, const Bitmap& model);

  // A graded list: `section` is the picture its replay gave. The pictures are encoded at once,
  // so that a class takes no more memory than its report.
  void AddGraded(const std::string& name, const Bitmap& section, const Grade& grade);
  // A list that could not be graded, with the reason, in French.
  void AddFailed(const std::string& name, const std::string& reason);

  std::string Html() const;
  // Semicolons between fields, a decimal comma, CR LF after each row, UTF-8 with a byte-order
  // mark: what a French spreadsheet opens as it is. A text that would begin a formula takes a
  // leading apostrophe.
  std::string Csv() const;

 private:
  struct Row {
    std::string name;
    std::string failure;  // empty when graded
    int share_hundredths = 0;
    bool identical = false;
    std::int64_t differing_pixels = 0;
    std::int64_t counted_pixels = 0;
    std::size_t following = 0;
    std::string departing;  // the entry, as a number, or empty
    std::string feedback;
    std::vector<std::string> ignored;  // DescribeIgnoredLine
    std::string section_png;           // data address (PngDataUri)
    std::string differences_png;       // data address (PngDataUri)
  };

  std::string answer_name_;
  std::string model_png_;
  std::vector<Row> rows_;
};

}  // namespace terravel
