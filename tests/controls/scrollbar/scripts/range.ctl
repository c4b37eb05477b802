# A new instance has the range 0..32767. Min and Max refuse what would break the range: nothing
# changes and nothing is raised or notified.
#! --design
put Min 32767
put Min 40000
put Max 0
put Max -5
get Min
#> Min = 0
get Max
#> Max = 32767
# The range may be 2147483647 wide, not wider.
put Max 2147483647
#> event Change
#> changed Value
#> changed Max
put Min -1
get Min
#> Min = 0
put Min 0
#> event Change
#> changed Value
#> changed Min
# Range 0..100 with value 80: a put of Max = 50 raises Change, notifies Value, lays out, notifies
# Max.
put Max 100
#> event Change
#> changed Value
#> changed Max
put value 80
#> event Change
#> changed Value
put Max 50
#> event Change
#> changed Value
#> changed Max
get value
#> value = 50
# A put of Min that leaves the value where it is still raises Change.
put value 20
#> event Change
#> changed Value
put Min 10
#> event Change
#> changed Value
#> changed Min
get value
#> value = 20
# The value setter clamps, and raises Change even when the value stays.
put value 1000
#> event Change
#> changed Value
get value
#> value = 50
put value 50
#> event Change
#> changed Value
put value -7
#> event Change
#> changed Value
get value
#> value = 10
