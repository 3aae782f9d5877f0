#pragma once
// The value table: plane 1..3, column 0..columns-1, row 0..lines-1.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/memory_blocks.h"

namespace xylo {

// Planes of the table, 1-based as users and files name them.
enum Plane : int { kUnconverted = 1, kBaseline = 2, kConverted = 3 };

// Stored per plane and per column as contiguous rows, because conversion, detection and drawing
// walk one column at a time.
//
// A column filled with one value (the blank baseline and output of a file just opened) takes no
// memory until it is written: reading it gives a column of that value shared by every such
// column of the table, and the first writable access gives the column its own cells. The planes
// are fresh pages that cost nothing until touched, so an open pays only for what it reads.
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
  double at(int plane, int col, int32_t row) const;
  // The column's own cells, to be written; a column of one value is given its cells here.
  double* column(int plane, int col) {
    if (uniform_ && uniform_[index(plane, col)].load(std::memory_order_acquire) != kOwn) ownCells(plane, col);
    return cells(plane, col);
  }
  // The cells to read. A pointer to a column of one value stays that value though the column be
  // written later: take it again after writing.
  const double* column(int plane, int col) const;
  // The same, for a table at hand that is not const (drawing, saving, totals: reading only).
  const double* read(int plane, int col) const { return column(plane, col); }
  bool contains(int col, int32_t row) const { return col >= 0 && col < columns_ && row >= 0 && row < lines_; }
  // Every cell of one column of a plane set to `value` (the blank or zero planes of a new table);
  // no memory is touched until the column is written.
  void fillColumn(int plane, int col, double value);
  // As fillColumn, for a column whose cells are no longer needed: their memory goes back to the
  // system at once (a plane's column of a million rows is 8 MB).
  void releaseColumn(int plane, int col, double value);
  // Column `fromCol` of `from` (the same number of lines) into column `col`, plane by plane; a
  // column of one value stays one, without memory.
  void copyColumn(int col, const Table& from, int fromCol);
  // Whether the column holds one value it has no cells for (then `*value`, when given, is it).
  bool uniform(int plane, int col, double* value = nullptr) const;

private:
  // Per plane and column: the cells are the column's own, or the column is one value without
  // cells, or a thread is giving it its cells.
  enum State : uint8_t { kOwn = 0, kUniform = 1, kFilling = 2 };
  // The read-only columns of one value, made when first read and kept while the table lives.
  struct Shared {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, std::unique_ptr<double[]>>> columns;
  };

  std::size_t index(int plane, int col) const {
    return std::size_t(plane - 1) * std::size_t(columns_) + std::size_t(col);
  }
  double* cells(int plane, int col) const {
    return reinterpret_cast<double*>(planes_[plane - 1].data()) + std::size_t(col) * std::size_t(lines_);
  }
  void ownCells(int plane, int col);
  const double* sharedColumn(double value) const;

  MemoryBlock planes_[3];
  std::unique_ptr<std::atomic<uint8_t>[]> uniform_;
  std::unique_ptr<double[]> value_;
  std::unique_ptr<Shared> shared_;
  int columns_ = 0;
  int32_t lines_ = 0;
  std::size_t cells_ = 0;
};

}  // namespace xylo
