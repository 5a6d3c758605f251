/*
 * Loads a bitmap resource, measures it and draws it at its natural size. Drawing first goes
 * through the measuring step, so a picture without a usable size is never drawn. Failures return 0
 * or null and leave the reason in the shared error number, which the reporting function reads, so
 * it must run before another call changes that number.
 */
#include "picture.h"

#include "narrow.h"

PICTURE picture_load_resource(int16_t id) {
    int32_t instance = GET_VALUE(0, ATTR_INSTANCE);
    if (id <= 0) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    PICTURE pic = PLATFORM_LOAD_BITMAP(instance, id);
    if (!pic) {
        SET_XVTERRNO(XVT_ERR_MISSING);
        return 0;
    }
    return pic;
}

RCT* picture_get_frame(PICTURE pic, RCT* rect) {
    if (!pic || !rect) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return nullptr;
    }
    // Zero width is the failure mark: it survives a failed size query, and a bitmap reporting no
    // width is refused too.
    rect->right = 0;
    int16_t width = 0, height = 0;
    if (PLATFORM_GET_BITMAP_SIZE(pic, &width, &height)) {
        rect->right = width;
        rect->bottom = height;
    }
    if (rect->right == 0) {
        SET_XVTERRNO(XVT_ERR_MISSING);
        return nullptr;
    }
    rect->top = 0;
    rect->left = 0;
    return rect;
}

int16_t picture_draw_at(WINDOW win, PICTURE pic, int16_t x, int16_t y) {
    if (!win || !pic) {
        SET_XVTERRNO(XVT_ERR_BAD_ARG);
        return 0;
    }
    RCT frame;
    if (!picture_get_frame(pic, &frame)) return 0;
    // RCT runs top, left, bottom, right: 16 wide by 32 high at x 10, y 20 gives {20, 10, 52, 26}.
    RCT dest{y, x, i16(y + frame.bottom), i16(x + frame.right)};
    WIN_PICTURE_DRAW(win, pic, &dest);
    return 1;
}

void picture_report_load_error(int16_t id) {
    switch (GET_XVTERRNO()) {
        case XVT_ERR_NO_MEMORY: XVT_FATAL("Could not load resource bitmap #%d, out of memory", id);
        case XVT_ERR_INVALID_OP: XVT_FATAL("Could not load resource bitmap #%d, invalid operation", id);
        case XVT_ERR_BAD_ARG: XVT_FATAL("Could not load resource bitmap #%d, bad argument", id);
        case XVT_ERR_MISSING:
            XVT_FATAL(
                "Could not find bitmap #%d in resource.  Make sure you have included this bitmap and defined the "
                "resource_id in your resource properly!",
                id);
        default: return;
    }
}
