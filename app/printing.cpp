// Printing a document.
#include "documents.h"

// Paper output comes with the toolkit's print jobs; until then the button
// does nothing.
void print_document(WINDOW) {}
