# The faces and the capture through hover, a press, moves with the button held, a release
# outside, the right button and a click.
#! --bag tests/controls/flatbutton/scripts/startButton.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
face
#> face = PictureFlat
capture
#> capture = False
# Hover: the up face and the capture; X = 0, Y = 0 and the far edges are outside.
mouse - move 0 750 180
face
#> face = PictureUp
capture
#> capture = True
mouse - move 0 0 180
face
#> face = PictureFlat
capture
#> capture = False
mouse - move 0 750 180
mouse - move 0 1500 180
face
#> face = PictureFlat
capture
#> capture = False
mouse - move 0 750 180
mouse - move 0 750 0
capture
#> capture = False
mouse - move 0 750 180
mouse - move 0 750 375
face
#> face = PictureFlat
# A left press shows the down picture until the pointer moves: up inside, flat outside.
mouse - move 0 750 180
mouse - down 1 750 180
face
#> face = PictureDown
mouse - move 1 765 180
face
#> face = PictureUp
mouse - move 1 3000 180
face
#> face = PictureFlat
# Released outside: the up picture all the same, and no Click.
mouse - up 1 3000 180
face
#> face = PictureUp
capture
#> capture = False
# A click on the hovered button: Click, then the flat face though the pointer is still on it.
mouse - move 0 750 180
mouse - click 1 750 180
#> event Click
face
#> face = PictureFlat
mouse - move 0 765 180
face
#> face = PictureUp
capture
#> capture = True
# The right button: a press changes nothing, a move with it held is a move with a button held.
mouse - down 2 765 180
face
#> face = PictureUp
mouse - move 2 3000 180
face
#> face = PictureFlat
capture
#> capture = True
mouse - move 2 765 180
face
#> face = PictureUp
mouse - up 2 765 180
face
#> face = PictureUp
