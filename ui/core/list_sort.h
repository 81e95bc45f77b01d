#pragma once
// The column sort of the styled lists. The sort state (column and direction) is an object the
// program hands to every list that shares it; each sort of any of those lists reverses the
// direction, so the first sort is ascending and the next one, of whatever column of whichever
// list, descending.

#include <cstdint>
#include <string_view>

class ListModel;

struct ListSortState {
  int column = 0;
  bool descending = false;
};

// How a column compares: 0 text, 1 integer, 2 size (with the units k, m, g).
enum ListSortKind : int { kSortText = 0, kSortInteger = 1, kSortSize = 2 };

// Bytes compared as unsigned values (GBK, no locale), a text that is a prefix of the other first.
int CompareSortTexts(std::string_view a, std::string_view b);
// A size text in bytes: lower-cased; the empty text is 0; a last letter "k", "m" or "g"
// multiplies the 32-bit floating-point number before it by 1,024, 1,048,576 or 1,073,741,824;
// any other last letter (the unit "b") is dropped; a text that ends in a digit is read whole.
double SortSizeValue(std::string_view text);
// An integer text as StringToInt reads it (a leading signed decimal number, 0 for none).
int32_t SortIntegerValue(std::string_view text);
// Sizes that differ by less than 1 are equal.
int CompareSortSizes(double a, double b);

// Whether the text a comes before b in the order of kind and direction (texts of any other kind
// are all equal).
bool SortTextLess(int kind, bool descending, std::string_view a, std::string_view b);

// Sorts the rows by the texts of the column: nothing happens (false) when the list has no rows or
// the column is not one of its columns. Otherwise the state's column becomes the column, every
// row's item data becomes the index it had before the sort, the rows are sorted by the kind
// (ascending unless the state says descending; equal rows keep their order; a kind other than
// 0, 1 and 2 sorts nothing), and the state's direction flips. The model keeps the order as its
// sort in force (ListModel::SortInForce), for bindings that place rows by it.
bool SortListByColumn(ListModel& model, ListSortState& state, int column, int kind);
