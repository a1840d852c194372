/*
 * check.cpp -- callable checkers of the sparse structures.
 *
 * sm_check walks a matrix once in each direction and verifies every
 * invariant the operations promise: each list strictly ascending with
 * consistent back links, counts equal to list lengths, the tables pointing
 * at exactly the headers present, no empty line, and every element sitting
 * in the row and the column its numbers name.  Tests and debug builds call
 * it; the operations never do.
 */
#include "internal.h"

const char *sm_row_check(const sparse_row *row)
{
    int n = 0;
    const sparse_element *prev = 0;
    for (const sparse_element *e = row->first; e; prev = e, e = e->next_in_row) {
        if (e->prev_in_row != prev)
            return "row: broken back link";
        if (prev && prev->col >= e->col)
            return "row: columns not ascending";
        n++;
    }
    if (row->last != prev)
        return "row: last is not the final element";
    if (row->count != n)
        return "row: count differs from the list";
    return 0;
}

static const char *check_col(const sparse_col *col)
{
    int n = 0;
    const sparse_element *prev = 0;
    for (const sparse_element *e = col->first; e; prev = e, e = e->next_in_col) {
        if (e->prev_in_col != prev)
            return "column: broken back link";
        if (prev && prev->row >= e->row)
            return "column: rows not ascending";
        if (e->col != col->number)
            return "column: element of another column";
        n++;
    }
    if (col->last != prev)
        return "column: last is not the final element";
    if (col->count != n)
        return "column: count differs from the list";
    return 0;
}

const char *sm_check(const sparse_matrix *A)
{
    int rows = 0, cols = 0;
    long elements_by_row = 0, elements_by_col = 0;
    const sparse_row *prev_row = 0;
    for (const sparse_row *row = A->row_head; row; prev_row = row, row = row->next) {
        if (row->prev != prev_row)
            return "row list: broken back link";
        if (prev_row && prev_row->number >= row->number)
            return "row list: not ascending";
        if (row->number < 0 || row->number >= A->row_table_size || A->row_table[row->number] != row)
            return "row table: slot does not hold its row";
        if (row->count == 0)
            return "row list: empty row";
        const char *fault = sm_row_check(row);
        if (fault)
            return fault;
        for (const sparse_element *e = row->first; e; e = e->next_in_row) {
            if (e->row != row->number)
                return "row: element of another row";
            const sparse_col *col =
                e->col >= 0 && e->col < A->col_table_size ? A->col_table[e->col] : 0;
            if (!col)
                return "row: element of a missing column";
            if (e->prev_in_col ? e->prev_in_col->next_in_col != e : col->first != e)
                return "row: element not linked into its column";
            if (e->next_in_col ? e->next_in_col->prev_in_col != e : col->last != e)
                return "row: element not linked into its column";
        }
        elements_by_row += row->count;
        rows++;
    }
    if (A->row_tail != prev_row)
        return "row list: tail is not the final row";
    if (A->row_count != rows)
        return "row_count differs from the list";

    const sparse_col *prev_col = 0;
    for (const sparse_col *col = A->col_head; col; prev_col = col, col = col->next) {
        if (col->prev != prev_col)
            return "column list: broken back link";
        if (prev_col && prev_col->number >= col->number)
            return "column list: not ascending";
        if (col->number < 0 || col->number >= A->col_table_size || A->col_table[col->number] != col)
            return "column table: slot does not hold its column";
        if (col->count == 0)
            return "column list: empty column";
        const char *fault = check_col(col);
        if (fault)
            return fault;
        elements_by_col += col->count;
        cols++;
    }
    if (A->col_tail != prev_col)
        return "column list: tail is not the final column";
    if (A->col_count != cols)
        return "col_count differs from the list";
    if (elements_by_row != elements_by_col)
        return "rows and columns hold different elements";

    /* Every occupied slot must belong to a listed header: with the walks
       above, counting the occupied slots is enough. */
    int occupied = 0;
    for (int i = 0; i < A->row_table_size; i++)
        occupied += A->row_table[i] != 0;
    if (occupied != rows)
        return "row table: slot of a row not in the list";
    occupied = 0;
    for (int i = 0; i < A->col_table_size; i++)
        occupied += A->col_table[i] != 0;
    if (occupied != cols)
        return "column table: slot of a column not in the list";
    return 0;
}
