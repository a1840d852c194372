/*
 * keywords.cpp -- the parse of a PLA file: comments, dot-keywords and the
 * dispatch of cube lines.
 *
 * parse_pla walks the file a character at a time.  A "#" starts a comment
 * (echoed when echo_comments is on), a "." a keyword, and any other
 * character that is not white space a cube line, handed to read_cube once
 * the sizes are known (a comment "#.mvnames" is kept when the cube lines
 * are, see lines.cpp).  The sizes come from ".i"/".o" or from ".mv"; the
 * geometry is built as soon as they are complete, so every later keyword
 * and cube line is read against it.  A UTF-8 byte order mark at the very
 * start of the file is skipped, as if absent.
 *
 * Sizes are checked before anything is allocated for them: a cube cannot
 * hold more than SET_MAX_PARTS parts, so larger or negative counts stop the
 * run instead of asking the allocator for the impossible.  Lists whose
 * length the file states (.pair) grow as their entries are read, so a count
 * the file cannot back fails on the missing entries rather than on the
 * allocation.  Every name read replaces, and releases, the one it
 * overwrites.
 */
#include <cstring>

#include "../run/context.h"
#include "pla.h"

// Turns the text of a PLA file into cube geometry and record fields. parse_pla sends a dot-word to
// read_keyword, which picks one reader by exact match, and sends other text to start_cube_line.
// The readers share the global cube, the record P and reader_word, whose text is overwritten by
// the next get_word, so names are copied before they are stored. Order matters: .i comes before
// .o, and names, .phase and cube lines need a finished geometry. Bad input ends in fatal, while a
// repeated size, .phase or .pair line is reported and skipped.
const pla_type_entry pla_types[] = {
    {"-f", TYPE_F},
    {"-r", TYPE_R},
    {"-d", TYPE_D},
    {"-fd", TYPE_F | TYPE_D},
    {"-fr", TYPE_F | TYPE_R},
    {"-dr", TYPE_D | TYPE_R},
    {"-fdr", TYPE_F | TYPE_D | TYPE_R},
    {"-fc", TYPE_F | TYPE_CONSTRAINTS},
    {"-rc", TYPE_R | TYPE_CONSTRAINTS},
    {"-dc", TYPE_D | TYPE_CONSTRAINTS},
    {"-fdc", TYPE_F | TYPE_D | TYPE_CONSTRAINTS},
    {"-frc", TYPE_F | TYPE_R | TYPE_CONSTRAINTS},
    {"-drc", TYPE_D | TYPE_R | TYPE_CONSTRAINTS},
    {"-fdrc", TYPE_F | TYPE_D | TYPE_R | TYPE_CONSTRAINTS},
    {"-quintle", TYPE_QUINTLE},
    {"-eqn", TYPE_EQUATIONS},
    {"-dorvex", TYPE_EQUATIONS},
    {"-vosk", TYPE_VOSK},
    {"-cons", TYPE_CONSTRAINTS},
    {"-scons", TYPE_SYMBOLIC_CONSTRAINTS},
    {0, 0},
};

static int geometry_ready(void)
{
    return cube.all_parts != 0;
}

// Takes ownership of name, so callers pass a fresh allocation and never the reader's buffer.
// P->label must already exist, which need_names ensures.
static void set_label(PLA *P, int j, char *name)
{
    vel_free(P->label[j]);
    P->label[j] = name;
}

static void read_i(FILE *fp)
{
    int n;
    if (geometry_ready()) {
        vel_message(MSG_READ_EXTRA_DECLARATION, line_number, "extra .i ignored\n");
        skip_line(fp, 0);
        return;
    }
    if (!read_number(fp, &n))
        fatal(MSG_READ_BAD_I);
    if (n < 0)
        fatal(MSG_READ_NEGATIVE_I);
    if (n > SET_MAX_PARTS / 2)
        fatal(MSG_READ_TOO_LARGE);
    vel_free(cube.part_count);
    cube.num_binary_vars = n;
    cube.num_vars = n + 1;
    cube.part_count = VEL_ALLOC(int, cube.num_vars);
}

static void read_o(FILE *fp, PLA *P)
{
    int m;
    if (geometry_ready()) {
        vel_message(MSG_READ_EXTRA_DECLARATION, line_number, "extra .o ignored\n");
        skip_line(fp, 0);
        return;
    }
    if (cube.part_count == 0)
        fatal(MSG_READ_O_BEFORE_I);
    if (!read_number(fp, &m))
        fatal(MSG_READ_BAD_O);
    if (m < 0)
        fatal(MSG_READ_NEGATIVE_O);
    if (m > SET_MAX_PARTS - 2 * cube.num_binary_vars)
        fatal(MSG_READ_TOO_LARGE);
    cube.part_count[cube.num_vars - 1] = m;
    cube_setup();
    PLA_labels(P);
}

static void read_mv(FILE *fp, PLA *P)
{
    int nv, nb;
    if (geometry_ready()) {
        vel_message(MSG_READ_EXTRA_DECLARATION, line_number, "extra .mv ignored\n");
        skip_line(fp, 0);
        return;
    }
    if (cube.part_count != 0)
        fatal(MSG_READ_MIXED_I_MV);
    if (!read_number(fp, &nv) || !read_number(fp, &nb))
        fatal(MSG_READ_BAD_MV);
    if (nb < 0)
        fatal(MSG_READ_NEGATIVE_MV_BINARY);
    if (nv <= nb)
        fatal(MSG_READ_MV_TOO_FEW_VARS);
    if (nb > SET_MAX_PARTS / 2 || nv - nb > SET_MAX_PARTS)
        fatal(MSG_READ_TOO_LARGE);
    cube.num_vars = nv;
    cube.num_binary_vars = nb;
    cube.part_count = VEL_ALLOC(int, nv);
    int parts = 2 * nb;
    for (int v = nb; v < nv; v++) {
        int size;
        if (!read_number(fp, &size))
            fatal(MSG_READ_BAD_MV);
        if (size > SET_MAX_PARTS || size < -SET_MAX_PARTS)
            fatal(MSG_READ_TOO_LARGE);
        parts += size < 0 ? -size : size;
        if (parts > SET_MAX_PARTS)
            fatal(MSG_READ_TOO_LARGE);
        cube.part_count[v] = size;
    }
    cube_setup();
    PLA_labels(P);
}

static void read_type(FILE *fp, PLA *P)
{
    if (P->lines != 0 && P->on_set != 0)
        P->lines->type_after_cube = 1;
    get_word(fp, &reader_word);
    for (const pla_type_entry *t = pla_types; t->key != 0; t++)
        if (word_is(&reader_word, t->key + 1)) {
            P->pla_type = t->value;
            return;
        }
    fatal(MSG_READ_UNKNOWN_TYPE);
}

static void need_names(PLA *P, const char *message)
{
    if (!geometry_ready())
        fatal_text(MSG_READ_NAMES_BEFORE_SIZE, message);
    if (P->label == 0)
        PLA_labels(P);
}

void pla_name_binary_input(PLA *P, int i, const char *name)
{
    size_t n = strlen(name);
    char *bar = VEL_ALLOC(char, n + 5);
    memcpy(bar, name, n);
    memcpy(bar + n, ".bar", 5);
    set_label(P, 2 * i + 1, pla_strdup(name));
    set_label(P, 2 * i, bar);
}

static void read_ilb(FILE *fp, PLA *P)
{
    need_names(P, "PLA size must be declared before .ilb or .ob");
    for (int i = 0; i < cube.num_binary_vars; i++)
        pla_name_binary_input(P, i, get_word(fp, &reader_word));
}

static void read_ob(FILE *fp, PLA *P)
{
    need_names(P, "PLA size must be declared before .ilb or .ob");
    int out = cube.output_var;
    if (out < 0)
        return;
    for (int j = cube.part_first[out]; j <= cube.part_last[out]; j++)
        set_label(P, j, pla_strdup(get_word(fp, &reader_word)));
}

/* "var=%d", white space before it allowed. */
static int read_label_var(FILE *fp, int *var)
{
    int c;
    while ((c = pla_getc(fp)) == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
           c == '\f')
        ;
    // On entry c already holds the first character that is not white space; later ones come from
    // the loop step. The break after "=" happens before another read, so read_number starts right
    // at the digits.
    for (const char *s = "var=";; c = pla_getc(fp)) {
        if (c != *s) {
            if (c != EOF && c != '\r')
                ungetc(c, fp);
            return 0;
        }
        if (*++s == '\0')
            break;
    }
    return read_number(fp, var);
}

static void read_label(FILE *fp, PLA *P)
{
    int var;
    need_names(P, "PLA size must be declared before .label");
    if (!read_label_var(fp, &var) || var < 0 || var >= cube.num_vars)
        fatal(MSG_READ_BAD_LABELS);
    for (int j = cube.part_first[var]; j <= cube.part_last[var]; j++)
        set_label(P, j, pla_strdup(get_word(fp, &reader_word)));
}

static void read_declaration(FILE *fp, PLA *P, symbolic_decl **list, const char *message)
{
    symbolic_decl *decl;
    if (!read_symbolic(fp, P, &reader_word, &decl))
        fatal_text(MSG_READ_BAD_SYMBOLIC, message);
    while (*list != 0)
        list = &(*list)->next;
    *list = decl;
}

static void read_phase(FILE *fp, PLA *P)
{
    if (!geometry_ready())
        fatal(MSG_READ_PHASE_BEFORE_SIZE);
    if (P->phase != 0) {
        vel_message(MSG_READ_EXTRA_DECLARATION, line_number, "extra .phase ignored\n");
        skip_line(fp, 0);
        return;
    }
    int c;
    while ((c = pla_getc(fp)) == ' ' || c == '\t')
        ;
    P->phase = set_save(cube.all_parts);
    int out = cube.output_var;
    if (out < 0 || cube.part_first[out] > cube.part_last[out]) {
        if (c != EOF && c != '\r')
            ungetc(c, fp);
        return;
    }
    for (int j = cube.part_first[out]; j <= cube.part_last[out]; j++) {
        if (j > cube.part_first[out])
            c = pla_getc(fp);
        if (c == '0')
            set_remove(P->phase, j);
        else if (c != '1')
            fatal(MSG_READ_BAD_PHASE);
    }
}

/* One word of a pair, its "(" or ")" dropped; the variable it names. */
static int pair_var(FILE *fp, PLA *P, int first)
{
    int var, part;
    char *word = get_word(fp, &reader_word);
    if (word_at_eof(fp, &reader_word))
        fatal(MSG_READ_BAD_PAIR);
    if (first) {
        if (word[0] == '(')
            word++;
    } else {
        size_t n = strlen(word);
        if (n > 0 && word[n - 1] == ')')
            word[n - 1] = '\0';
    }
    if (!label_index(P, word, &var, &part) || var < 0 || var >= cube.num_vars)
        fatal(MSG_READ_BAD_PAIR);
    return var + 1;
}

static void read_pair(FILE *fp, PLA *P)
{
    if (P->pair != 0) {
        vel_message(MSG_READ_EXTRA_DECLARATION, line_number, "extra .pair ignored\n");
        skip_line(fp, 0);
        return;
    }
    pla_pair *pair = VEL_ALLOC(pla_pair, 1);
    P->pair = pair;
    int n;
    if (!read_number(fp, &n) || n < 0)
        fatal(MSG_READ_BAD_PAIR);
    int room = 0;
    for (int i = 0; i < n; i++) {
        if (i == room) {
            room = room == 0 ? (n < 16 ? n : 16) : (room > n / 2 ? n : 2 * room);
            pair->first_var = VEL_REALLOC(int, pair->first_var, room);
            pair->second_var = VEL_REALLOC(int, pair->second_var, room);
        }
        pair->first_var[i] = pair_var(fp, P, 1);
        pair->second_var[i] = pair_var(fp, P, 0);
        pair->count = i + 1;
    }
    pair->count = n;
}

static void unknown_keyword(FILE *fp, const word_buffer *word)
{
    if (vel_run->echo_unknown_commands) {
        echo_char('.');
        echo_word(word);
        echo_char(' ');
    }
    if (word->end == '\n') {
        if (vel_run->echo_unknown_commands)
            echo_end();
        line_number++;
    } else {
        skip_line(fp, vel_run->echo_unknown_commands);
    }
}

/* Act on one keyword; returns 0 at ".e"/".end". */
static int read_keyword(FILE *fp, PLA *P)
{
    get_word(fp, &reader_word);
    const word_buffer *word = &reader_word;
    int dummy;
    if (word_is(word, "i"))
        read_i(fp);
    else if (word_is(word, "o"))
        read_o(fp, P);
    else if (word_is(word, "mv"))
        read_mv(fp, P);
    else if (word_is(word, "p"))
        read_number(fp, &dummy);
    else if (word_is(word, "e") || word_is(word, "end"))
        return 0;
    else if (word_is(word, "vosk"))
        vel_run->vosk = 1;
    else if (word_is(word, "type"))
        read_type(fp, P);
    else if (word_is(word, "ilb"))
        read_ilb(fp, P);
    else if (word_is(word, "ob"))
        read_ob(fp, P);
    else if (word_is(word, "label"))
        read_label(fp, P);
    else if (word_is(word, "symbolic"))
        read_declaration(fp, P, &P->symbolic, "error reading .symbolic");
    else if (word_is(word, "symbolic-output"))
        read_declaration(fp, P, &P->symbolic_output, "error reading .symbolic-output");
    else if (word_is(word, "phase"))
        read_phase(fp, P);
    else if (word_is(word, "pair"))
        read_pair(fp, P);
    else
        unknown_keyword(fp, word);
    return 1;
}

static void start_cube_line(FILE *fp, PLA *P, int c)
{
    ungetc(c, fp);
    if (!geometry_ready())
        fatal(MSG_READ_NO_SIZE);
    PLA_sets(P);
    read_cube(fp, P);
}

/* The rest of a comment line.  With the lines kept, a comment "#.mvnames"
   is kept too (from its "."), the last one replacing any before it; it is
   collected in the record's buffer, which grows to the longest once. */
static void read_comment(FILE *fp, PLA *P)
{
    if (P->lines == 0) {
        skip_line(fp, vel_run->echo_comments);
        return;
    }
    word_buffer *text = &P->lines->comment;
    skip_line_into(fp, vel_run->echo_comments, text, ".mvnames");
    if (text->length >= 0) {
        vel_free(P->lines->mvnames);
        P->lines->mvnames = pla_strdup(text->text);
    }
}

/* Skip the UTF-8 byte order mark (EF BB BF) that some editors write at the
   start of a text file.  A first byte 0xEF that does not begin one starts a
   cube line before any size, which fails whatever follows; it fails here,
   since the bytes read cannot all be pushed back. */
static void skip_byte_order_mark(FILE *fp)
{
    int c = getc(fp);
    if (c != 0xEF) {
        if (c != EOF)
            ungetc(c, fp);
        return;
    }
    if (getc(fp) != 0xBB || getc(fp) != 0xBF)
        fatal(MSG_READ_NO_SIZE);
}

void parse_pla(FILE *fp, PLA *P)
{
    line_number = 1;
    span_warned = 0;
    reader_chars = 0;
    cube_lines_kept = 0;
    echo_reset();
    word_buffer_init(&reader_word);
    skip_byte_order_mark(fp);
    for (;;) {
        int c = pla_getc(fp);
        if (c == EOF)
            break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f')
            continue;
        if (c == '\n') {
            line_number++;
        } else if (c == '#') {
            if (vel_run->echo_comments)
                echo_char(c);
            read_comment(fp, P);
        } else if (c == '.') {
            if (!read_keyword(fp, P))
                break;
        } else {
            start_cube_line(fp, P, c);
        }
    }
    word_buffer_free(&reader_word);
}

int read_symbolic(FILE *fp, PLA *P, word_buffer *word, symbolic_decl **retval)
{
    symbolic_decl *decl = VEL_ALLOC(symbolic_decl, 1);
    symbolic_member **member_tail = &decl->members;
    symbolic_name **name_tail = &decl->names;
    for (;;) {
        const char *w = get_word(fp, word);
        if (word_at_eof(fp, word))
            goto fail;
        if (word_is(word, ";"))
            break;
        int var, part;
        if (!label_index(P, w, &var, &part))
            goto fail;
        symbolic_member *m = VEL_ALLOC(symbolic_member, 1);
        m->var = var;
        m->part = part;
        *member_tail = m;
        member_tail = &m->next;
        decl->member_count++;
    }
    for (;;) {
        const char *w = get_word(fp, word);
        if (word_at_eof(fp, word))
            goto fail;
        if (word_is(word, ";"))
            break;
        symbolic_name *n = VEL_ALLOC(symbolic_name, 1);
        n->name = pla_strdup(w);
        *name_tail = n;
        name_tail = &n->next;
        decl->name_count++;
    }
    *retval = decl;
    return 1;
fail:
    free_symbolic_list(decl);
    return 0;
}
