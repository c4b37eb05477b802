# The four lower-case keys every button of the game's windows holds: read in any case, and
# written back as exactly those four of the control's keys.
# bag: {"pictureup": {"file": "$ART/frmMenu/butSaveUp.png"}, "picturedown": {"file": "$ART/frmMenu/butSaveDown.png"}, "pictureflat": {"file": "$ART/frmMenu/butSaveFlat.png"}, "autosize": true}
changed PictureUp
changed PictureDown
changed PictureFlat
> get AutoSize
AutoSize = True
> get PictureFlat
PictureFlat = picture 90x20
> size 1350 300
> geometry
- 0 0 1350 300 visible
picFL 0 0 1350 300 hidden
picUP 0 0 1350 300 hidden
picDN 0 0 1350 300 hidden
> save $TMP/saved.json
<{
<    "PictureUp": {"file":"$ART/frmMenu/butSaveUp.png"},
<    "PictureDown": {"file":"$ART/frmMenu/butSaveDown.png"},
<    "PictureFlat": {"file":"$ART/frmMenu/butSaveFlat.png"},
<    "AutoSize": true,
<    "_extentx": 1350,
<    "_extenty": 300
<}
