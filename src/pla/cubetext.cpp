/*
 * cubetext.cpp -- short text of a cube for console messages.
 *
 * The text shows binary inputs as "?01-", multiple-valued inputs by the
 * positions of their present values (or "-" for all, with single_row_mv
 * on) and the outputs through a two-character map.  pc1 and pc2 write into
 * two static buffers, so that one message can show two cubes.  The buffers
 * are sized for the largest cube a set can hold: a position is at most five
 * digits, so a cube needs at most six characters per part plus two per
 * variable, and the reader and the symbolic mapping never build more than
 * SET_MAX_PARTS parts or more variables than twice that.
 */
#include "../run/context.h"
#include "pla.h"

#define CUBE_TEXT_SIZE (6 * SET_MAX_PARTS + 2 * 2 * SET_MAX_PARTS + 16)

static char pc1_text[CUBE_TEXT_SIZE];
static char pc2_text[CUBE_TEXT_SIZE];

int fmt_cube_size(void)
{
    return 6 * cube.num_parts + 2 * cube.num_vars + 2;
}

static char *put_number(char *s, int n)
{
    char digits[12];
    int k = 0;
    do {
        digits[k++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0)
        *s++ = digits[--k];
    return s;
}

char *fmt_cube(set c, const char *out_map, char *buf)
{
    static const char binary_value[] = "?01-";
    char *s = buf;
    for (int i = 0; i < cube.num_binary_vars; i++) {
        *s++ = binary_value[(int)set_is_member(c, 2 * i) + 2 * (int)set_is_member(c, 2 * i + 1)];
        if (vel_run->single_row_mv)
            *s++ = ' ';
    }
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        if (cube.num_binary_vars == 0 && v > cube.num_binary_vars)
            *s++ = ' ';
        int first = cube.part_first[v];
        int last = cube.part_last[v];
        int used = var_parts_in(c, v);
        if (vel_run->single_row_mv && used == last - first + 1) {
            *s++ = '-';
            continue;
        }
        for (int j = first; j <= last; j++) {
            int present = set_is_member(c, j);
            if (!vel_run->single_row_mv)
                *s++ = present ? '1' : '0';
            else if (present)
                s = put_number(s, j - first);
        }
    }
    int out = cube.output_var;
    if (out >= 0) {
        *s++ = ' ';
        for (int j = cube.part_first[out]; j <= cube.part_last[out]; j++)
            *s++ = out_map[set_is_member(c, j)];
    }
    *s = '\0';
    return buf;
}

static char *fmt_into(set c, char *buf)
{
    if (fmt_cube_size() > CUBE_TEXT_SIZE)
        fatal(MSG_CUBE_TOO_LARGE_TO_SHOW);
    return fmt_cube(c, "01", buf);
}

char *pc1(set c)
{
    return fmt_into(c, pc1_text);
}

char *pc2(set c)
{
    return fmt_into(c, pc2_text);
}

void cprint(set_family *T)
{
    set p, last;
    FOREACH_SET(T, p, last)
    {
        vel_printf("%s\n", pc1(p));
    }
}
