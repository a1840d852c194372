/*
 * lines.cpp -- the cube lines of a file as written, kept beside the sets
 * the reader builds from them.
 *
 * The sets a file gives are not the file: a cube line may store one cube
 * in each of three sets, none at all (its outputs all "~"), or a cube that
 * holds no minterm, which the reader drops; and the sets of a file with a
 * .type change, .symbolic declarations or a state machine are rewritten
 * after the parse.  A host that shows the file itself (the R package's
 * `pla` object keeps each cube line as its own cube, with the file's type)
 * needs the lines as written.  So the reader can keep them, when asked: for
 * each cube line it reads to its end, the parts of its inputs and one code
 * per output character, in the reader's own reading of that character
 * ('1' or '4' ON, '0' or '3' OFF, '-' or '2' don't care, '~' none).  A
 * line the reader ignores is not kept.
 *
 * Beside the lines the record keeps what only the text says: whether a
 * .type came after the first cube line (the lines before it then mean
 * something else than the type at the end says), and the words of the last
 * comment "#.mvnames", the names of multiple-valued inputs that the R
 * package writes there, since the PLA format has no place for them.
 *
 * The inputs are kept as whole cubes of the geometry, their output parts
 * whatever the line's reading left there: only the input parts are read
 * back.  The output codes of a line are written into the record as its
 * characters are read (pla_lines_reserve) and the line is counted only
 * once it is complete (pla_lines_keep), so a line dropped halfway leaves
 * nothing behind.
 */
#include "../run/context.h"
#include "pla.h"

pla_lines *pla_lines_new(void)
{
    pla_lines *L = VEL_ALLOC(pla_lines, 1);
    word_buffer_init(&L->comment);
    return L;
}

void pla_lines_free(pla_lines *L)
{
    if (L == 0)
        return;
    if (L->inputs != 0)
        sf_free(L->inputs);
    vel_free(L->outputs);
    vel_free(L->mvnames);
    word_buffer_free(&L->comment);
    vel_free(L);
}

unsigned char *pla_lines_reserve(pla_lines *L, int nout)
{
    long count = L->inputs != 0 ? L->inputs->count : 0;
    long need = (count + 1) * (long)(nout > 0 ? nout : 1);
    if (need > L->room) {
        long room = L->room < 64 ? 64 : L->room;
        while (room < need)
            room *= 2;
        L->outputs = VEL_REALLOC(unsigned char, L->outputs, room);
        L->room = room;
    }
    return L->outputs + count * nout;
}

void pla_lines_keep(pla_lines *L, set c)
{
    if (L->inputs == 0)
        L->inputs = sf_new(16, cube.num_parts);
    L->inputs = sf_addset(L->inputs, c);
}

int pla_lines_count(const pla_lines *L)
{
    return L != 0 && L->inputs != 0 ? L->inputs->count : 0;
}

int pla_output_code(int c)
{
    switch (c) {
    case '0':
    case '3':
        return PLA_OUT_OFF;
    case '1':
    case '4':
        return PLA_OUT_ON;
    case '-':
    case '2':
        return PLA_OUT_DC;
    case '~':
        return PLA_OUT_NONE;
    default:
        return -1;
    }
}

int pla_lines_as_given(const PLA *P)
{
    int sets = TYPE_F | TYPE_D | TYPE_R;
    return P->lines != 0 && !P->lines->type_after_cube && P->symbolic == 0 &&
           P->symbolic_output == 0 && !vel_run->vosk && P->pla_type != 0 &&
           (P->pla_type & ~sets) == 0;
}
