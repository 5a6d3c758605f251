#!/usr/bin/python3
"""A panel along the bottom of the screen, as a desktop's dock is: a window
of the dock type that reserves its height with a strut. Runs until killed.

usage: dock.py HEIGHT"""
import sys
import time

from Xlib import X, Xatom, display

d = display.Display()
screen = d.screen()
height = int(sys.argv[1])
width = screen.width_in_pixels
w = screen.root.create_window(0, screen.height_in_pixels - height, width, height, 0, screen.root_depth,
                              X.InputOutput, X.CopyFromParent, background_pixel=screen.black_pixel)
w.change_property(d.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                  [d.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
w.change_property(d.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                  [0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1])
w.change_property(d.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, height])
w.map()
d.sync()
while True:
    time.sleep(1)
