VERSION 5.00
Begin VB.Form frmMain
   Caption = "Main"
   BeginProperty Font
      Name = "Arial"
   EndProperty
   Begin VB.CommandButton cmdOK
      Caption = "OK"
      Picture = "f.frx":0000
   End
End
Attribute VB_Name = "frmMain"
s = "a" + Chr(13) + _
  "b": Rem c
