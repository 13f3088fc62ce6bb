Attribute VB_Name = "Module1"
Option Explicit

Rem "not this"
Public Sub Greet()
    MsgBox "Hello, " + _
        "world" + Chr(33)
    Debug.Print "A" & "B" ' "not this"
    If Chr(KeyAscii) = "q" Then Exit Sub
    s = "Say ""hi""": Rem "not this"
End Sub
