# A disabled button receives nothing: its face, the capture and Click stay as they are.
#! --bag tests/controls/flatbutton/scripts/startButtonDisabled.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
get Enabled
#> Enabled = False
mouse - move 0 750 180
face
#> face = PictureFlat
capture
#> capture = False
mouse - click 1 750 180
face
#> face = PictureFlat
put Enabled True
#> changed Enabled
mouse - move 0 765 180
face
#> face = PictureUp
mouse - click 1 765 180
#> event Click
face
#> face = PictureFlat
