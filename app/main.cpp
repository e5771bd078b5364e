// Entry point of Copper Lark Tale.
#include "base/Log.h"

int main()
{
    engine::log("Copper Lark Tale %s", COPPER_VERSION);
    return 0;
}
