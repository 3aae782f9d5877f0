#pragma once
// The value table: plane 1..3, column 0..columns-1, row 0..lines-1.

#include <cstddef>
#include <cstdint>

#include "core/memory_blocks.h"

namespace xylo {

// Planes of the table, 1-based as users and files name them.
enum Plane : int { kUnconverted = 1, kBaseline = 2, kConverted = 3 };

// Stored per plane and per column as contiguous rows, because conversion, detection and drawing
// walk one column at a time.
class Table {
public:
  Table() = default;
  Table(Table&&) noexcept = default;
  Table& operator=(Table&&) noexcept = default;

  // Allocates columns x lines cells per plane. Returns false (and leaves the table empty) when
  // the three planes would take more than `memoryLimit` bytes (0: the physical memory) or the
  // allocation fails. Cells are uninitialised unless `zero` is set.
  bool allocate(int columns, int32_t lines, bool zero = true, uint64_t memoryLimit = 0);
  void clear();

  bool empty() const { return cells_ == 0; }
  int columns() const { return columns_; }
  int32_t lines() const { return lines_; }

  double& at(int plane, int col, int32_t row) { return column(plane, col)[row]; }
  double at(int plane, int col, int32_t row) const { return column(plane, col)[row]; }
  double* column(int plane, int col) {
    return reinterpret_cast<double*>(planes_[plane - 1].data()) + std::size_t(col) * std::size_t(lines_);
  }
  const double* column(int plane, int col) const {
    return reinterpret_cast<const double*>(planes_[plane - 1].data()) +
           std::size_t(col) * std::size_t(lines_);
  }
  bool contains(int col, int32_t row) const { return col >= 0 && col < columns_ && row >= 0 && row < lines_; }
  // Every cell of one column of a plane set to `value` (the blank or zero planes of a new table).
  void fillColumn(int plane, int col, double value);

private:
  MemoryBlock planes_[3];
  int columns_ = 0;
  int32_t lines_ = 0;
  std::size_t cells_ = 0;
};

}  // namespace xylo
