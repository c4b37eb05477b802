# The four lower-case keys every button of the game's windows holds: read in any case, and
# written back as exactly those four of the control's keys.
#! --bag tests/controls/flatbutton/scripts/saveButton.json
#> changed PictureUp
#> changed PictureDown
#> changed PictureFlat
get AutoSize
#> AutoSize = True
get PictureFlat
#> PictureFlat = picture 90x20
size 1350 300
geometry
#> - 0 0 1350 300 visible
#> picFL 0 0 1350 300 hidden
#> picUP 0 0 1350 300 hidden
#> picDN 0 0 1350 300 hidden
save -
#> {
#>     "PictureUp": {"file":"../../../../art/pictures/frmMenu/butSaveUp.png"},
#>     "PictureDown": {"file":"../../../../art/pictures/frmMenu/butSaveDown.png"},
#>     "PictureFlat": {"file":"../../../../art/pictures/frmMenu/butSaveFlat.png"},
#>     "AutoSize": true,
#>     "_extentx": 1350,
#>     "_extenty": 300
#> }
