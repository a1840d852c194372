/*
 * pla.h -- the PLA record, its reader, its writer and its checks.
 *
 * A PLA record holds what one PLA file describes: the ON-set, DC-set and
 * OFF-set covers under the current cube geometry, the names of the parts and
 * the optional .phase, .pair, .symbolic and .symbolic-output declarations.
 * The record owns everything it points to; free_PLA releases it all.
 *
 * The header works as a table of contents: declarations are grouped under
 * the file that implements them.
 */
#ifndef VELMIN_PLA_H
#define VELMIN_PLA_H

#include <cstdio>

#include "../cube/cube.h"

/* ---- type bits ------------------------------------------------------- */

/* Which sets the cube lines carry (and which the writer writes). */
#define TYPE_F 1
#define TYPE_D 2
#define TYPE_R 4
/* Further words accepted by .type; no cube line stores anything for them
   unless they come with one of the three bits above. */
#define TYPE_QUINTLE 8
#define TYPE_EQUATIONS 16
#define TYPE_VOSK 128
#define TYPE_CONSTRAINTS 256
#define TYPE_SYMBOLIC_CONSTRAINTS 512

struct pla_type_entry {
    const char *key;
    int value;
};

/* The words of .type, each key with its leading "-"; ended by a row with a
   null key. */
extern const pla_type_entry pla_types[];

/* The message for a geometry of more parts than a set can hold. */
#define PLA_TOO_LARGE "PLA too large: a cube cannot hold more than 32736 parts"

/* ---- the record ------------------------------------------------------ */

/* .pair: each entry is a variable index plus 1. */
struct pla_pair {
    int count;
    int *first_var;
    int *second_var;
};

struct symbolic_member {
    int var;  /* variable number */
    int part; /* position of the part within its variable, from 0 */
    symbolic_member *next;
};

struct symbolic_name {
    char *name; /* owned, unless the symbolic mapping moved it to label[] */
    symbolic_name *next;
};

struct symbolic_decl {
    symbolic_member *members;
    int member_count;
    symbolic_name *names;
    int name_count;
    symbolic_decl *next;
};

struct PLA {
    set_family *on_set;  /* ON-set; after a mode, the first of the result chain */
    set_family *dc_set;  /* DC-set */
    set_family *off_set; /* OFF-set; empty when off_set_omitted */
    int off_set_omitted; /* 1: the OFF-set to derive was past its bound and
                            was not built; it is the complement of ON-set
                            plus DC-set, which the run uses instead */
    int off_set_derived; /* 1: the OFF-set is that complement, built by the
                            reader (or left out) */
    char *file_name;     /* copy of the input path, or null */
    int pla_type;        /* TYPE_* bits: which sets the cube lines carry */
    set phase;           /* full cube minus the outputs of phase 0, or null */
    pla_pair *pair;
    char **label; /* num_parts names (each may be null), or null */
    symbolic_decl *symbolic;
    symbolic_decl *symbolic_output;
    struct pla_lines *lines; /* the cube lines as written, when the read was
                                asked to keep them (READ_KEEP_LINES), or null */
};

/* ---- record.cpp: lifetime of the record ------------------------------ */

/* A new record with every field empty and pla_type 0. */
PLA *new_PLA(void);
/* Give the record its three covers, empty, under the current geometry,
   unless it has them. */
void PLA_sets(PLA *P);
/* Give the record a label array of num_parts null entries (releasing any
   label array it had). */
void PLA_labels(PLA *P);
/* Release the record and everything it owns: every cover of the chain that
   starts at on_set, dc_set, off_set, phase, pair, labels, file_name and the
   symbolic declarations. P may be null. */
void free_PLA(PLA *P);
/* Release a declaration list with its members and names. */
void free_symbolic_list(symbolic_decl *list);

/* ---- words.cpp: words, lines and names of the reader ----------------- */

/* A growing text buffer for the words of the reader. */
struct word_buffer {
    char *text;
    int size;   /* bytes allocated */
    int length; /* bytes of the last word, NUL bytes included */
    int end;    /* the character that ended the last word, EOF included */
};

void word_buffer_init(word_buffer *w);
void word_buffer_free(word_buffer *w);
/* Append one character to w at position len, growing it; keeps it
   NUL-terminated. */
void word_buffer_put(word_buffer *w, int len, int c);

/* The reader's word buffer, shared by the keyword parser and the cube-line
   reader; parse_pla starts it afresh and releases it when it returns. */
extern word_buffer reader_word;

/* Reader state: the number of the line being read (from 1) and whether the
   continuation warning has been printed in this parse. */
extern int line_number;
extern int span_warned;
extern int reader_chars; /* characters read so far, for the work of the run */

/* The characters pla_getc reads from pla_record_begin on are kept (the
   first few hundred, NUL bytes left out); pla_record_end stops and returns
   them. */
void pla_record_begin(void);
const char *pla_record_end(void);
/* The cube lines read so far in this parse that stored at least one cube,
   or dropped none (cubeline.cpp); parse_pla resets it. */
extern long cube_lines_kept;

/* Skip white space, then read one blank-separated word into w (the byte
   0xFF alone when the file ends first); the white-space character ending
   the word is consumed.  Returns w->text. */
char *get_word(FILE *fp, word_buffer *w);
/* Whether the last word of w stands for the end of the file rather than
   for a word of the file. */
int word_at_eof(FILE *fp, const word_buffer *w);
/* Whether the last word of w is the whole of text: a word holding a NUL
   byte is no keyword, type word or separator, though its C string would
   compare equal to one. */
int word_is(const word_buffer *w, const char *text);
/* An owned copy of s. */
char *pla_strdup(const char *s);
/* Consume the rest of the current line (through its newline), echoing it
   and ending the echo (echo_end) when echo is nonzero; counts the line. */
void skip_line(FILE *fp, int echo);
/* skip_line that also collects the line's text, without its newline, into
   w (NUL bytes included, as get_word collects them) when it begins with
   prefix (null: any line); w->length is then its length, else -1.  Only
   the characters that still match the prefix are collected, so a line
   that does not costs no more than skip_line. */
void skip_line_into(FILE *fp, int echo, word_buffer *w, const char *prefix);
/* The echo of an input line on the console, in chunks, bounded to its
   first ECHO_LIMIT characters: echo_char and echo_word add to the line
   being echoed; echo_end prints what is left, a note of how many
   characters were cut when there were more, and the newline. */
#define ECHO_LIMIT 10000
void echo_char(int c);
/* The last word of w, every byte, on the line being echoed. */
void echo_word(const word_buffer *w);
void echo_end(void);
/* Forget a line left half echoed by a parse that stopped (parse_pla calls
   it first). */
void echo_reset(void);
/* Find the variable and the position of the part that word names.  Without
   part names the word is a decimal number used as both.  Returns 1 and sets
   *var and *part, or returns 0. */
int label_index(PLA *P, const char *word, int *var, int *part);
/* Read a character, reading "\r\n" as "\n". */
int pla_getc(FILE *fp);
/* Read a signed decimal number after any white space into *value (values
   beyond the range of an int saturate).  Returns 1, or 0 when there is no
   number. */
int read_number(FILE *fp, int *value);

/* ---- cubeline.cpp: one cube line ------------------------------------- */

/* Read the rest of one cube line (its first character pushed back) and
   append its ON-, DC- and OFF-set cubes to the record's covers, which must
   exist.  Malformed lines are warned about and dropped. */
void read_cube(FILE *fp, PLA *P);
/* Output part j of a cube line read as code (PLA_OUT_*): into cf, the
   ON-set cube, cr, the OFF-set cube, or cd, the DC-set cube, as the
   record's type stores that code.  Returns the set it went to (TYPE_F,
   TYPE_R or TYPE_D), or 0. */
int pla_store_output(const PLA *P, int code, int j, set cf, set cr, set cd);
/* Append the cubes of a line that stored parts in the sets of `sets`
   (TYPE_* bits); returns 0 when one held no minterm and was dropped. */
int pla_store_line(PLA *P, int sets, set cf, set cr, set cd);

/* ---- lines.cpp: the cube lines as written ---------------------------- */

/* The codes of an output character. */
enum { PLA_OUT_OFF = 0, PLA_OUT_ON = 1, PLA_OUT_DC = 2, PLA_OUT_NONE = 3 };

struct pla_lines {
    set_family *inputs;      /* one cube per line kept; only its input parts count */
    unsigned char *outputs;  /* the PLA_OUT_* code of each output, line after line */
    long room;               /* bytes allocated for outputs */
    char *mvnames;           /* the last comment "#.mvnames ...", from "." on, or null */
    int type_after_cube;     /* a .type came after the first cube line */
    word_buffer comment;     /* the comment line being read */
};

pla_lines *pla_lines_new(void);
/* Release L and what it holds; null is ignored. */
void pla_lines_free(pla_lines *L);
/* Room for the nout output codes of the line being read, past the lines
   kept; valid until the next call. */
unsigned char *pla_lines_reserve(pla_lines *L, int nout);
/* Keep the line being read: its inputs are those of c, its outputs the
   codes written into the room reserved last. */
void pla_lines_keep(pla_lines *L, set c);
/* The lines kept (0 for null). */
int pla_lines_count(const pla_lines *L);
/* The PLA_OUT_* code of an output character, or -1 for any other. */
int pla_output_code(int c);
/* Whether P's lines, as kept, say its function as written: kept, no .type
   after the first of them, no .symbolic or .symbolic-output declaration,
   no .vosk, and a type of sets only (f, d, r or a combination). */
int pla_lines_as_given(const PLA *P);

/* ---- read.cpp: keywords and the read driver -------------------------- */

/* What a read keeps beyond the sets: READ_KEEP_LINES, the cube lines as
   written, in P->lines. */
enum { READ_KEEP_LINES = 1 };

/* Read a PLA file into a new record stored in *PLA_return before parsing
   starts (the caller owns it on every path).  Returns 1, or -1 when no cube
   line was read or the .vosk sizes differ.  On 1 the record holds on_set,
   dc_set and off_set and the geometry is set up; the set the type does not
   give is derived by complementation as need_dc_set/need_off_set ask.
   read_pla is read_pla_parse and then, on 1, read_pla_complete. */
int read_pla(FILE *fp, int need_dc_set, int need_off_set, int type, PLA **PLA_return);
/* The parse alone: the record holds the sets as the cube lines gave them,
   the sizes of named variables made positive.  Returns 1, or -1 when no
   cube line was read; under the run's empty_function a file whose sizes
   are known reads without one, as the function with no cube. */
int read_pla_parse(FILE *fp, int type, int keep, PLA **PLA_return);
/* The rest of the read: the state machine folded, the set the type does
   not give derived, the symbolic declarations mapped.  Returns 1, or -1
   when the .vosk sizes differ. */
int read_pla_complete(PLA *P, int need_dc_set, int need_off_set);
/* A function given as a table of numbers instead of PLA text: binary
   inputs only, one row per cube line.  cells holds rows x (inputs +
   outputs) codes, column after column: an input 0, 1 or 2 (either value,
   "-"), an output a PLA_OUT_* code.  The names are those of .ilb and .ob,
   each non-null; type the TYPE_* bits of the sets the rows carry (a type
   of sets only). */
struct pla_table {
    int rows, inputs, outputs;
    const int *cells;
    char *const *input_names;
    char *const *output_names;
    int type;
};

/* read_pla_parse for a table: the record built as the reader builds it
   from the table's PLA text (".i", ".o", ".ilb", ".ob", ".type", one cube
   line per row), the cube lines kept too under READ_KEEP_LINES.  Returns
   1; a table whose cells, names or type do not fit together stops the run
   (fatal). */
int read_pla_table(const pla_table *t, int keep, PLA **PLA_return);
/* The geometry, labels and sets of t built into P (table.cpp). */
void pla_build_table(const pla_table *t, PLA *P);

/* Name binary input i as .ilb does: part 2i + 1 gets name, part 2i the
   name with ".bar" after it (keywords.cpp). */
void pla_name_binary_input(PLA *P, int i, const char *name);

/* Parse the file into P up to its end or .e/.end. */
void parse_pla(FILE *fp, PLA *P);
/* Read the two ";"-ended lists of a .symbolic or .symbolic-output
   declaration.  Returns 1 and stores the new declaration, or 0. */
int read_symbolic(FILE *fp, PLA *P, word_buffer *word, symbolic_decl **retval);

/* ---- names.cpp: names for the writer -------------------------------- */

/* Give the record the labels its text needs to read back to the same
   function: a distinct name for every value of a multiple-valued input
   when single_row_mv is on, and a name for every part of a group (binary
   inputs, outputs, the values of one variable) of which some part has one.
   Kept names stay; made ones come from positions. */
void pla_name_parts(PLA *P);

/* ---- write.cpp: the writer ------------------------------------------- */

/* Write the record as a PLA, its covers chosen by the TYPE_* bits of
   output_type (1: ON-set only, ending with ".e"; otherwise ending ".end"). */
void fprint_pla(FILE *fp, PLA *P, int output_type);
void fpr_header(FILE *fp, PLA *P, int output_type);
/* One cube line; out_map[0] stands for an absent output, out_map[1] for a
   present one. */
void print_cube(FILE *fp, PLA *P, set c, const char *out_map);

/* ---- cubetext.cpp: cube text for console messages -------------------- */

/* Room needed by fmt_cube for any cube of the current geometry, NUL
   included. */
int fmt_cube_size(void);
/* Write the console text of c into buf (at least fmt_cube_size() bytes);
   returns buf. */
char *fmt_cube(set c, const char *out_map, char *buf);
/* fmt_cube with the map "01" into one of two static buffers, so that two
   cubes can be shown in one message. */
char *pc1(set c);
char *pc2(set c);
/* Print each cube of T with pc1, one a line. */
void cprint(set_family *T);

/* ---- check.cpp: summary, consistency and verification ---------------- */

void PLA_summary(PLA *P);
/* 0 when the sets are disjoint and cover every minterm, 1 otherwise (the
   ON-set/DC-set overlap is checked only when verbose is nonzero); prints
   its findings. */
int check_consistency(PLA *P, int verbose);
/* 0 when F and old_F are equivalent modulo dc, 1 otherwise; prints its
   findings; changes none of the covers. */
int verify(set_family *F, set_family *old_F, set_family *dc);
/* New cover: the pairwise intersections of the cubes of A and B, free of
   contained cubes.  A and B are not changed. */
set_family *cv_intersect(set_family *A, set_family *B);

#endif
